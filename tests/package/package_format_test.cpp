// The package records against hand-laid bytes: offsets, little-endian
// fields, counted and terminated names, and the kind-to-folder rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "package/package_format.h"
#include "tests/support/case_name.h"

namespace {

using Block = std::array<std::uint8_t, kPackageDirectorySize>;

// Writes v lowest byte first: 12288 (0x3000) lands as 00 30 00 00.
void putI32(Block& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The 72-byte header comes first and each slot takes 280 bytes, so slot 1 starts at byte 352.
std::size_t slotAt(int slot) { return 72 + 280 * static_cast<std::size_t>(slot); }

// The example package of the format description: "MOVARI", picture mode,
// carries the player installer, offers the control panel.
Block exampleBlock() {
  Block b{};
  // The six flag bytes of the header, read back as the flags DecodesFieldsAtTheirOffsets checks.
  const std::uint8_t head[] = {0x01, 0x00, 0x00, 0x01, 0x00, 0x01};
  std::memcpy(b.data(), head, sizeof head);
  // The saver name field covers bytes 6 to 69; here only its first six are used.
  std::memcpy(b.data() + 6, "MOVARI", 6);
  const std::size_t s1 = slotAt(1);
  // The one-byte count comes before the name bytes.
  b[s1] = 11;
  std::memcpy(b.data() + s1 + 1, "impborl.datXYZ", 14);  // leftover bytes after the count
  // Start and end are both inclusive: end is start plus length minus 1, so storedLength gives
  // 12288.
  putI32(b, s1 + 256, 678480);
  putI32(b, s1 + 260, 678480 + 12288 - 1);
  // Kind 4, read back as TempRenamed.
  putI32(b, s1 + 264, 4);
  b[s1 + 268] = 0;
  // An arbitrary value in the CRC field, which must come back unchanged.
  putI32(b, s1 + 272, 0x12345678);
  putI32(b, s1 + 276, 12288);
  return b;
}

TEST(PackageFormat, DecodesFieldsAtTheirOffsets) {
  const Block b = exampleBlock();
  const PackageDirectory dir = decodePackageDirectory(b);
  EXPECT_EQ(dir.header.installMode, InstallMode::Bitmap);
  EXPECT_EQ(dir.header.showLicense, 0);
  EXPECT_EQ(dir.header.hasReadMe, 0);
  EXPECT_EQ(dir.header.carriesFlashInstaller, 1);
  EXPECT_EQ(dir.header.flashVersionIndex, 0);
  EXPECT_EQ(dir.header.offerDisplayPanel, 1);
  EXPECT_EQ(saverNameOf(dir.header), "MOVARI");

  const PackageEntry& lib = dir.entries[Slot::Compressor];
  EXPECT_EQ(entryNameOf(lib), "impborl.dat");  // counted, leftover ignored
  EXPECT_EQ(lib.start, 678480);
  EXPECT_EQ(storedLength(lib), 12288);
  EXPECT_EQ(lib.kind, EntryKind::TempRenamed);
  EXPECT_EQ(lib.compressed, 0);
  EXPECT_EQ(lib.reserved, 0x12345678);
  EXPECT_EQ(lib.size, 12288);
  // A slot left all zero reads as empty.
  EXPECT_TRUE(isEmptySlot(dir.entries[Slot::License]));
}

TEST(PackageFormat, EncodeIsTheExactInverseOfDecode) {
  Block b = exampleBlock();
  // Fill every byte, reserved and padding included, so nothing can be dropped.
  for (std::size_t i = slotAt(9); i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Bytes 70 and 71 are the reserved bytes between the name and slot 0; they must come back too.
  b[70] = 0xAA;
  b[71] = 0x55;
  Block out{};
  encodePackageDirectory(decodePackageDirectory(b), out);
  EXPECT_EQ(out, b);
}

TEST(PackageFormat, SaverNameOfSixtyFourCharactersHasNoTerminator) {
  Block b{};
  const std::string name(64, 'N');
  std::memcpy(b.data() + 6, name.data(), 64);
  b[70] = 'X';  // the reserved bytes right after are not part of the name
  EXPECT_EQ(saverNameOf(decodePackageDirectory(b).header), name);

  PackageHeader h;
  // 64 characters fit with no terminating zero; 65 are refused.
  EXPECT_TRUE(setSaverName(h, name));
  EXPECT_EQ(saverNameOf(h), name);
  EXPECT_FALSE(setSaverName(h, name + "Z"));
  EXPECT_TRUE(setSaverName(h, "A\0B"));  // stops at the first zero
  EXPECT_EQ(saverNameOf(h), "A");
}

TEST(PackageFormat, EntryNamesAreCountedUpTo255) {
  PackageEntry e;
  // The count is one byte, so 300 characters are cut to 255.
  setEntryName(e, std::string(300, 'x'));
  EXPECT_EQ(e.nameLength, 255);
  EXPECT_EQ(entryNameOf(e), std::string(255, 'x'));
  setEntryName(e, "a.scr");
  EXPECT_EQ(entryNameOf(e), "a.scr");
  EXPECT_EQ(e.name[5], 0);  // shorter names do not keep the old tail
}

TEST(PackageFormat, StoredLengthDoesNotOverflow) {
  PackageEntry e;
  e.start = -2147483647 - 1;
  e.end = 2147483647;
  // storedLength works in 64 bits: 2147483647 − (−2147483648) + 1 is 4294967296, past any 32-bit
  // int.
  EXPECT_EQ(storedLength(e), 4294967296LL);
  e.start = 10;
  e.end = 5;
  // A reversed range is not clamped: 5 − 10 + 1 is −4.
  EXPECT_EQ(storedLength(e), -4);
}

struct TargetCase {
  const char* name;
  std::int32_t kind;
  std::string stored;
  TargetFolder folder;
  std::string written;
};

class EntryTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(EntryTargets, FollowTheKindRules) {
  const EntryTarget t = entryTarget(GetParam().kind, GetParam().stored);
  EXPECT_EQ(t.folder, GetParam().folder);
  // With no folder the name is not compared.
  if (t.folder != TargetFolder::None) {
    EXPECT_EQ(t.name, GetParam().written);
  }
}

// Kinds 1, 5, 6 and 10 go to the install folder, 2 to the system folder and 7 to the working
// folder. Kind 3 sends the two player installer names, matched case-sensitively, to the working
// folder and any other name to the system folder with its last extension replaced by ".dll"; kind
// 4 renames "impborl.dat" to "impborl.dll" but keeps "IMPBORL.DAT" and other names; the remaining
// kinds have no folder.
const TargetCase kTargets[] = {
    {"Kind1Install", 1, "a.txt", TargetFolder::Install, "a.txt"},
    {"Kind5Install", 5, "saver1.dll", TargetFolder::Install, "saver1.dll"},
    {"Kind6Install", 6, "install.exe", TargetFolder::Install, "install.exe"},
    {"Kind10Install", 10, "x", TargetFolder::Install, "x"},
    {"Kind2System", 2, "MOVARI.scr", TargetFolder::System, "MOVARI.scr"},
    {"Kind3PlayerInstallerToTemp", 3, "flashax7.exe", TargetFolder::Temp, "flashax7.exe"},
    {"Kind3MsiToTemp", 3, "install_flash_player_active_x.msi", TargetFolder::Temp,
     "install_flash_player_active_x.msi"},
    {"Kind3OtherExeBecomesDll", 3, "helper.exe", TargetFolder::System, "helper.dll"},
    {"Kind3CaseSensitive", 3, "FlashAX7.exe", TargetFolder::System, "FlashAX7.dll"},
    {"Kind3NoExtension", 3, "helper", TargetFolder::System, "helper.dll"},
    {"Kind3LastDotOnly", 3, "a.b.ocx", TargetFolder::System, "a.b.dll"},
    {"Kind4CompressorRenamed", 4, "impborl.dat", TargetFolder::Temp, "impborl.dll"},
    {"Kind4CaseSensitive", 4, "IMPBORL.DAT", TargetFolder::Temp, "IMPBORL.DAT"},
    {"Kind4Other", 4, "MOVARI.ssd", TargetFolder::Temp, "MOVARI.ssd"},
    {"Kind7Temp", 7, "installer.bmp", TargetFolder::Temp, "installer.bmp"},
    {"Kind0None", 0, "x", TargetFolder::None, ""},
    {"Kind8None", 8, "x", TargetFolder::None, ""},
    {"Kind9None", 9, "x", TargetFolder::None, ""},
    {"Kind11None", 11, "x", TargetFolder::None, ""},
    {"NegativeNone", -1, "x", TargetFolder::None, ""},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EntryTargets, testing::ValuesIn(kTargets), CaseName());

// The extension is taken from the last dot of the final path component: the dot in "dir.x" is
// ignored, and "a." with its empty extension still becomes "a.dll".
TEST(FileExtensions, ChangeAndExtractLikeThePlatform) {
  EXPECT_EQ(changeFileExt("installer.bmp", ".jpg"), "installer.jpg");
  EXPECT_EQ(changeFileExt("picture", ".BMP"), "picture.BMP");
  EXPECT_EQ(changeFileExt("dir.x\\picture", ".BMP"), "dir.x\\picture.BMP");
  EXPECT_EQ(changeFileExt("a.", ".dll"), "a.dll");
  EXPECT_EQ(extractFileExt("Saver.SCR"), ".SCR");
  EXPECT_EQ(extractFileExt("noext"), "");
  EXPECT_EQ(extractFileExt("dir.d\\noext"), "");
}

}  // namespace
