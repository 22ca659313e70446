// The bad-input matrix: one package built by saverpack, damaged case by case
// (cut in every region, fields that lie, hostile names, damaged implode
// streams, CRC-32 mismatches), each installed quietly by the real installer
// with every dialog answered. Each case ends with its code within the bound,
// and the drive afterwards is as before: a failed run leaves nothing, not
// even in the saver's own places or the temporary folder. The few cases that
// install anyway (no checksum recorded, an empty file, names real packages
// use) change nothing but the saver's places, which are as before once the
// saver is removed. A few cases run interactively, as a person meets them.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/install_error.h"
#include "tests/hostile/hostile_run.h"
#include "tests/hostile/package_bytes.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using namespace hostile;
using scenario::systemFolder;
using scenario::windowsFolder;

using Damage = std::function<void(PackageBytes&, const BasePackage&)>;

// One row of the matrix. It holds the damage applied to a copy of the base package, the exit code
// the quiet run must end with, and an optional text that an answered dialog must contain. A
// nonzero code also demands a drive unchanged by the run.
struct MatrixCase {
  const char* name;
  Damage damage;
  int code;            // the quiet run's exit code
  const char* report;  // a text one of its dialogs holds; nullptr: none asked
};

// --- The mutator's vocabulary -------------------------------------------------

Damage slot(int s, std::function<void(PackageEntry&)> edit) {
  // [=] copies s and edit into the returned Damage, so it stays usable when kCases runs it long
  // after slot returned. s is cast and used unchecked as an index, so it must name an existing
  // slot.
  return [=](PackageBytes& p, const BasePackage&) {
    p.editDirectory([&](PackageDirectory& d) { edit(d.entries[static_cast<std::size_t>(s)]); });
  };
}

// Same shape as slot, but the edit reaches the package header held in the directory instead of one
// entry.
Damage header(std::function<void(PackageHeader&)> edit) {
  return [=](PackageBytes& p, const BasePackage&) { p.editDirectory([&](PackageDirectory& d) { edit(d.header); }); };
}

// The offset counts from the start of the installer file, so callers build it from kHeaderAt or
// kDirectoryAt.
Damage cutAt(std::size_t offset) {
  return [=](PackageBytes& p, const BasePackage&) { p.cutAt(offset); };
}

// The file ends halfway through a slot's stored bytes.
Damage cutInSlot(int s) {
  // The entry is read before cutting. The cut falls at start plus half the stored length: a start
  // of 5000 with 1200 stored bytes cuts at 5600.
  return [=](PackageBytes& p, const BasePackage&) {
    const PackageEntry e = p.entry(s);
    p.cutAt(static_cast<std::size_t>(e.start + storedLength(e) / 2));
  };
}

// Bytes of a slot's stored data flipped, from a fraction of its length on.
Damage flipInSlot(int s, int percent, std::size_t count) {
  // The product is divided by 100 in integers. Percent 50 of 1200 stored bytes begins at start +
  // 600, and percent 0 begins at the first stored byte.
  return [=](PackageBytes& p, const BasePackage&) {
    const PackageEntry e = p.entry(s);
    p.flip(static_cast<std::size_t>(e.start + storedLength(e) * percent / 100), count);
  };
}

// Goes through slot, so the name changes in the directory entry while the stored bytes stay as
// they were.
Damage slotName(int s, std::string name) {
  return slot(s, [=](PackageEntry& e) { setEntryName(e, name); });
}

Damage saverName(std::string name) {
  return header([=](PackageHeader& h) { setSaverName(h, name); });
}

// The data file as the package carries it, edited, put back in slot 8.
Damage data(std::function<void(DataFileBytes&)> edit) {
  // Always starts from base.dataFile, not from the package's current slot, so two data edits in
  // one case would not accumulate; the last one wins.
  return [=](PackageBytes& p, const BasePackage& base) {
    DataFileBytes d{base.dataFile};
    edit(d);
    p.replaceSlot(Slot::DataFile, d.bytes);
  };
}

// The callback picks the new length from the parsed data file, and resize to that length drops
// everything after it.
Damage dataCut(std::function<std::size_t(const DataFileBytes&)> where) {
  return data([=](DataFileBytes& d) { d.bytes.resize(where(d)); });
}

// The chunk edited is the one at the entry firstStored gives for the flag (true for imploded,
// false for plain). Its header is read, changed and written back at the same index.
Damage chunkOf(bool compressed, std::function<void(ChunkHeader&)> edit) {
  return data([=](DataFileBytes& d) {
    const int n = d.firstStored(compressed);
    ChunkHeader c = d.chunk(n);
    edit(c);
    d.setChunk(n, c);
  });
}

// Same pattern as chunkOf, but for the directory entry instead of the chunk header.
Damage entryOf(bool compressed, std::function<void(DataFileEntry&)> edit) {
  return data([=](DataFileBytes& d) {
    const int n = d.firstStored(compressed);
    DataFileEntry e = d.entry(n);
    edit(e);
    d.setEntry(n, e);
  });
}

// Always renames the entry firstStored gives for plain data.
Damage dataName(std::string name) {
  return entryOf(false, [=](DataFileEntry& e) { setDataEntryName(e, name); });
}

// This is the chunk header's offset within the data file. The DataCut cases add kChunkHeaderSize
// to it to cut inside the stored bytes rather than the header.
std::size_t chunkStart(const DataFileBytes& d, bool compressed) {
  return static_cast<std::size_t>(d.entry(d.firstStored(compressed)).chunkOffset);
}

// A data file of the settings and `count` entries that all name one chunk.
Damage sharedChunk(int count) {
  // The layout is the settings, then count entries, then one chunk header, then its body. With
  // count 1010, all 1010 entries point at the single header that follows the last entry.
  return [=](PackageBytes& p, const BasePackage& base) {
    DataFileBytes d{base.dataFile.substr(0, kSaverSettingsSize)};
    d.setEntryCount(count);
    const std::string body = "shared chunk";
    d.bytes.resize(kSaverSettingsSize + kDataFileEntrySize * static_cast<std::size_t>(count) + kChunkHeaderSize);
    // Taken after the resize, so it is exactly where the header goes: right after the last entry.
    const auto chunkAt = static_cast<std::int32_t>(d.bytes.size() - kChunkHeaderSize);
    for (int n = 1; n <= count; ++n) {
      DataFileEntry e;
      setDataEntryName(e, "file" + std::to_string(n) + ".txt");
      e.chunkOffset = chunkAt;
      d.setEntry(n, e);
    }
    ChunkHeader c;
    std::copy(std::begin(kChunkMagic), std::end(kChunkMagic), c.magic);
    c.expandedSize = static_cast<std::int32_t>(body.size());
    // The checksum and size match the body, so the chunk itself is sound; only the count and the
    // sharing are odd.
    c.checksum = crc32Of(body);
    // The header is encoded straight into the string's bytes at chunkAt, so the space must already
    // exist, which the resize above provides.
    encodeChunkHeader(c, std::span<std::uint8_t, kChunkHeaderSize>(
                             reinterpret_cast<std::uint8_t*>(d.bytes.data()) + chunkAt, kChunkHeaderSize));
    d.bytes += body;
    p.replaceSlot(Slot::DataFile, d.bytes);
  };
}

// The package header starts at packageOffset, and the directory of entries follows it directly.
const std::size_t kHeaderAt = static_cast<std::size_t>(packageOffset);
const std::size_t kDirectoryAt = kHeaderAt + kPackageHeaderSize;

// --- The cases ----------------------------------------------------------------

const MatrixCase kCases[] = {
    // The base package itself installs.
    {"Base_Installs", [](PackageBytes&, const BasePackage&) {}, 0, nullptr},

    // Cut in every region.
    {"Cut_InsideHeader", cutAt(kHeaderAt + 40), err::HeaderReadShort, nullptr},
    {"Cut_InsideDirectory", cutAt(kDirectoryAt + kPackageEntrySize * 6 + 100), err::HeaderReadShort, nullptr},
    {"Cut_InsideCompressor", cutInSlot(Slot::Compressor), err::ReadShort, nullptr},
    {"Cut_InsidePicture", cutInSlot(Slot::Picture), err::ReadShort, nullptr},
    {"Cut_InsideModule", cutInSlot(Slot::Module), err::ReadShort, nullptr},
    {"Cut_InsideSaverFile", cutInSlot(Slot::SaverMovie), err::ReadShort, nullptr},
    {"Cut_InsideDataFileEntry", cutInSlot(Slot::DataFile), err::ReadShort, nullptr},
    {"Cut_InsideSupport1", cutInSlot(Slot::Support1), err::ReadShort, nullptr},
    {"Cut_LastByte", [](PackageBytes& p, const BasePackage&) { p.cutAt(p.size() - 1); }, err::ReadShort, nullptr},
    {"DataCut_InsideSettings", dataCut([](const DataFileBytes&) { return std::size_t{600}; }), 100, nullptr},
    {"DataCut_InsideDirectory", dataCut([](const DataFileBytes&) { return kSaverSettingsSize + 300; }), 100, nullptr},
    {"DataCut_InsideChunkHeader", dataCut([](const DataFileBytes& d) { return chunkStart(d, true) + 20; }), 100, nullptr},
    {"DataCut_InsideImplodedChunk", dataCut([](const DataFileBytes& d) { return chunkStart(d, true) + kChunkHeaderSize + 40; }), err::ReadShort, nullptr},
    {"DataCut_InsidePlainChunk", dataCut([](const DataFileBytes& d) { return chunkStart(d, false) + kChunkHeaderSize + 40; }), err::ReadShort, nullptr},

    // Package fields that lie.
    {"Start_Negative", slot(Slot::Module, [](PackageEntry& e) { e.start = -1; }), err::ReadShort, nullptr},
    {"Start_PastTheEnd", slot(Slot::Module, [](PackageEntry& e) { e.start += 1 << 24; e.end += 1 << 24; }), err::ReadShort, nullptr},
    {"Start_Max", slot(Slot::SaverMovie, [](PackageEntry& e) { e.start = INT_MAX; e.end = INT_MAX; }), err::ReadShort, nullptr},
    {"End_BeforeStart", slot(Slot::Module, [](PackageEntry& e) { e.end = e.start - 2; }), err::OutOfMemory, nullptr},
    {"End_PastTheEnd", slot(Slot::Support1, [](PackageEntry& e) { e.end += 1 << 20; }), err::ReadShort, nullptr},
    {"End_Max", slot(Slot::Support1, [](PackageEntry& e) { e.end = INT_MAX; }), err::ReadShort, nullptr},
    {"Size_Zero", slot(Slot::Module, [](PackageEntry& e) { e.size = 0; }), err::SizeMismatch, nullptr},
    {"Size_MinusOne", slot(Slot::Module, [](PackageEntry& e) { e.size = -1; }), err::SizeMismatch, nullptr},
    {"Size_Max", slot(Slot::Module, [](PackageEntry& e) { e.size = INT_MAX; }), err::SizeMismatch, nullptr},
    {"Size_OneShort", slot(Slot::Support2, [](PackageEntry& e) { e.size -= 1; }), err::SizeMismatch, nullptr},
    {"Kind_Zero", slot(Slot::SaverMovie, [](PackageEntry& e) { e.kind = 0; }), err::EntryKindInvalid, nullptr},
    {"Kind_Eight", slot(Slot::SaverMovie, [](PackageEntry& e) { e.kind = 8; }), err::EntryKindInvalid, nullptr},
    {"Kind_MinusOne", slot(Slot::Support1, [](PackageEntry& e) { e.kind = -1; }), err::EntryKindInvalid, nullptr},
    {"Kind_Max", slot(Slot::Support1, [](PackageEntry& e) { e.kind = INT_MAX; }), err::EntryKindInvalid, nullptr},
    {"Compressed_CompressorLibrary", slot(Slot::Compressor, [](PackageEntry& e) { e.compressed = 1; }), err::CompressorUnavailable, nullptr},
    {"Compressed_FlagOnPlainData",
     [](PackageBytes& p, const BasePackage& base) {
       // Support2's stored bytes are replaced with the compressor's bytes, which are stored plain.
       // They come from a fresh PackageBytes of the untouched base, not from p.
       p.replaceSlot(Slot::Support2, PackageBytes(base.bytes).stored(Slot::Compressor));
       // The compressed flag is set after the replacement, so the final directory claims that
       // plain bytes are imploded.
       p.editDirectory([](PackageDirectory& d) { d.entries[Slot::Support2].compressed = 1; });
     },
     err::SizeMismatch, nullptr},
    {"Compressed_FlagClearedOnImploded", slot(Slot::Module, [](PackageEntry& e) { e.compressed = 0; }), err::ChecksumMismatch, nullptr},
    {"Slot_ModuleEmpty", slot(Slot::Module, [](PackageEntry& e) { e.nameLength = 0; }), err::EmptySlot, nullptr},
    {"Slot_CompressorEmpty", slot(Slot::Compressor, [](PackageEntry& e) { e.nameLength = 0; }), err::EmptySlot, nullptr},
    {"Header_LicenceWithoutSlot_NotShownQuietly", header([](PackageHeader& h) { h.showLicense = 1; }), 0, nullptr},
    {"Header_ReadMeWithoutSlot", header([](PackageHeader& h) { h.hasReadMe = 1; }), err::EmptySlot, nullptr},
    {"Header_FlashVersionIndex", header([](PackageHeader& h) { h.flashVersionIndex = 200; }), err::FlashVersionIndexInvalid, nullptr},

    // Data-file fields that lie.
    {"Count_MinusOne", data([](DataFileBytes& d) { d.setEntryCount(-1); }), err::DataFileCorrupt, nullptr},
    {"Count_Zero", data([](DataFileBytes& d) { d.setEntryCount(0); }), 0, nullptr},
    {"Count_1011", data([](DataFileBytes& d) { d.setEntryCount(1011); }), err::DataFileCorrupt, nullptr},
    {"Count_Max", data([](DataFileBytes& d) { d.setEntryCount(INT_MAX); }), err::DataFileCorrupt, nullptr},
    {"Count_1010SharingOneChunk", sharedChunk(1010), err::DataFileCorrupt, nullptr},
    {"ChunkOffset_PastTheEnd", entryOf(true, [](DataFileEntry& e) { e.chunkOffset = 1 << 24; }), 100, nullptr},
    {"ChunkOffset_Negative", entryOf(true, [](DataFileEntry& e) { e.chunkOffset = -44; }), ERROR_NEGATIVE_SEEK, nullptr},
    {"ChunkOffset_IntoTheSettings", entryOf(false, [](DataFileEntry& e) { e.chunkOffset = 0; }), err::ChecksumMismatch, nullptr},
    {"StoredSize_LargerThanTheFile", chunkOf(true, [](ChunkHeader& c) { c.storedSize = 1 << 24; }), err::ReadShort, nullptr},
    {"StoredSize_Zero", chunkOf(true, [](ChunkHeader& c) { c.storedSize = 0; }), err::OutOfMemory, nullptr},
    {"StoredSize_MinusOne", chunkOf(true, [](ChunkHeader& c) { c.storedSize = -1; }), err::OutOfMemory, nullptr},
    {"StoredSize_Max", chunkOf(true, [](ChunkHeader& c) { c.storedSize = INT_MAX; }), err::ReadShort, nullptr},
    {"ExpandedSize_Zero", chunkOf(false, [](ChunkHeader& c) { c.expandedSize = 0; }), 0, nullptr},
    {"ExpandedSize_MinusOne", chunkOf(true, [](ChunkHeader& c) { c.expandedSize = -1; }), err::SizeMismatch, nullptr},
    {"ExpandedSize_Max", chunkOf(true, [](ChunkHeader& c) { c.expandedSize = INT_MAX; }), err::SizeMismatch, nullptr},
    {"ExpandedSize_OneShort", chunkOf(true, [](ChunkHeader& c) { c.expandedSize -= 1; }), err::SizeMismatch, nullptr},
    {"ExpandedSize_PlainPastTheFile", chunkOf(false, [](ChunkHeader& c) { c.expandedSize = 1 << 24; }), err::ReadShort, nullptr},
    {"Compressed_FlagOnPlainChunk", chunkOf(false, [](ChunkHeader& c) { c.compressed = 1; c.storedSize = c.expandedSize; }), err::SizeMismatch, nullptr},
    {"Compressed_FlagClearedOnImplodedChunk", chunkOf(true, [](ChunkHeader& c) { c.compressed = 0; }), err::DataFileCorrupt, nullptr},

    // Hostile names: the saver's, a slot's, a data file's.
    {"SaverName_ParentFolders", saverName("..\\..\\X"), err::UnsafePackageName, "..\\..\\X"},
    {"SaverName_Slash", saverName("A/B"), err::UnsafePackageName, nullptr},
    {"SaverName_Drive", saverName("C:X"), err::UnsafePackageName, nullptr},
    {"SaverName_Dot", saverName("."), err::UnsafePackageName, nullptr},
    {"SaverName_DotDot", saverName(".."), err::UnsafePackageName, nullptr},
    {"SaverName_TrailingDot", saverName("Saver."), err::UnsafePackageName, nullptr},
    {"SaverName_TrailingBlank", saverName("Saver "), err::UnsafePackageName, nullptr},
    {"SaverName_ControlCharacter", saverName("Sa\x01ver"), err::UnsafePackageName, nullptr},
    {"SaverName_Device", saverName("CON"), err::UnsafePackageName, nullptr},
    {"SaverName_DeviceWithExtension", saverName("com1.txt"), err::UnsafePackageName, nullptr},
    {"SaverName_Clock", saverName("CLOCK$"), err::UnsafePackageName, nullptr},
    {"SaverName_ConsoleOut", saverName("conout$"), err::UnsafePackageName, nullptr},
    {"SaverName_Wildcard", saverName("A*B"), err::UnsafePackageName, nullptr},
    {"SaverName_Printer", saverName("prn"), err::UnsafePackageName, nullptr},
    {"SaverName_Empty", saverName(""), err::UnsafePackageName, nullptr},
    {"SlotName_WinIni", slotName(Slot::Support1, "..\\WIN.INI"), err::UnsafePackageName, "..\\WIN.INI"},
    {"SlotName_ModuleOutside", slotName(Slot::Module, "..\\..\\X.scr"), err::UnsafePackageName, nullptr},
    {"SlotName_Absolute", slotName(Slot::SaverMovie, "C:\\X.scf"), err::UnsafePackageName, nullptr},
    {"SlotName_Stream", slotName(Slot::SaverMovie, "x.scf:stream"), err::UnsafePackageName, nullptr},
    {"SlotName_Device", slotName(Slot::Support1, "nul"), err::UnsafePackageName, nullptr},
    {"SlotName_DeviceWithExtension", slotName(Slot::Support1, "LPT1.dll"), err::UnsafePackageName, nullptr},
    {"SlotName_ConsoleIn", slotName(Slot::Support2, "CONIN$"), err::UnsafePackageName, nullptr},
    {"SlotName_DeviceBlankBeforeExtension", slotName(Slot::Support2, "aux .dll"), err::UnsafePackageName, nullptr},
    {"SlotName_TrailingDot", slotName(Slot::Support2, "saver2."), err::UnsafePackageName, nullptr},
    {"SlotName_TooLong", slotName(Slot::Support2, std::string(250, 'a') + ".dll"), err::UnsafePackageName, nullptr},
    {"SlotName_PictureOutside", slotName(Slot::Picture, "..\\installer.bmp"), err::UnsafePackageName, nullptr},
    {"SlotName_CompressorOutside", slotName(Slot::Compressor, "..\\impborl.dat"), err::UnsafePackageName, nullptr},
    {"DataName_ParentFolders", dataName("..\\..\\x.txt"), err::UnsafeEntryName, "..\\..\\x.txt"},
    {"DataName_Absolute", dataName("C:\\x.txt"), err::UnsafeEntryName, nullptr},
    {"DataName_Rooted", dataName("\\x.txt"), err::UnsafeEntryName, nullptr},
    {"DataName_ClimbsFromSubFolder", dataName("sounds\\..\\..\\x.txt"), err::UnsafeEntryName, nullptr},
    {"DataName_Device", dataName("CON"), err::UnsafeEntryName, nullptr},
    {"DataName_DeviceInSubFolder", dataName("sounds\\aux.wav"), err::UnsafeEntryName, nullptr},
    {"DataName_Stream", dataName("x:y"), err::UnsafeEntryName, nullptr},
    {"DataName_ForwardSlashes", dataName("../x.txt"), err::UnsafeEntryName, nullptr},
    {"DataName_DotsOnly", dataName("sounds\\...\\x.wav"), err::UnsafeEntryName, nullptr},
    {"DataName_Wildcard", dataName("a?b.txt"), err::UnsafeEntryName, nullptr},
    {"DataName_TrailingDot", dataName("sounds."), err::UnsafeEntryName, nullptr},
    {"DataName_TooLong", dataName(std::string(240, 'a')), err::UnsafeEntryName, nullptr},
    {"Names_PlainOnesInstall",
     [](PackageBytes& p, const BasePackage& base) {
       // slotName returns a Damage, so it is called at once. The name has a hyphen, a blank and
       // inner dots but no trailing dot or blank, and it must install.
       slotName(Slot::Support2, "dir-2 x.y.dll")(p, base);
     },
     0, nullptr},

    // Damaged implode streams.
    {"Implode_ModuleBitsFlipped", flipInSlot(Slot::Module, 50, 16), err::SizeMismatch, nullptr},
    {"Implode_ModuleStreamHeader", flipInSlot(Slot::Module, 0, 2), err::SizeMismatch, nullptr},
    {"Implode_ModuleStreamCut", slot(Slot::Module, [](PackageEntry& e) { e.end = e.start + (e.end - e.start) / 2; }), err::SizeMismatch, nullptr},
    {"Implode_DataChunkBitsFlipped",
     data([](DataFileBytes& d) {
       // Starts 30 bytes past the imploded chunk's header, so the header and its recorded checksum
       // stay untouched. XOR with a nonzero mask changes each of the eight bytes.
       const std::size_t at = chunkStart(d, true) + kChunkHeaderSize + 30;
       for (std::size_t i = at; i < at + 8; ++i) d.bytes[i] = static_cast<char>(d.bytes[i] ^ 0x5A);
     }),
     err::SizeMismatch, nullptr},

    // Checksums that do not match.
    {"Crc_Module", slot(Slot::Module, [](PackageEntry& e) { e.reserved ^= 1; }), err::ChecksumMismatch, nullptr},
    {"Crc_Compressor", slot(Slot::Compressor, [](PackageEntry& e) { e.reserved ^= 1; }), err::ChecksumMismatch, nullptr},
    {"Crc_Picture", slot(Slot::Picture, [](PackageEntry& e) { e.reserved ^= 1; }), err::ChecksumMismatch, nullptr},
    {"Crc_Support2", slot(Slot::Support2, [](PackageEntry& e) { e.reserved ^= 1; }), err::ChecksumMismatch, nullptr},
    {"Crc_DataChunk", chunkOf(true, [](ChunkHeader& c) { c.checksum ^= 1; }), err::ChecksumMismatch, nullptr},
    {"Crc_StoredBytesChanged", flipInSlot(Slot::Compressor, 50, 1), err::ChecksumMismatch, nullptr},
    {"Crc_NoneRecordedInstalls",
     [](PackageBytes& p, const BasePackage& base) {
       // The Crc cases flip reserved and expect ChecksumMismatch. Zeroing reserved in every slot
       // entry therefore leaves no slot checksum recorded.
       p.editDirectory([](PackageDirectory& d) {
         for (PackageEntry& e : d.entries) e.reserved = 0;
       });
       data([](DataFileBytes& d) {
         for (int n = 1; n <= d.entryCount(); ++n) {
           // Entries of kAliasEntryType are left alone; only the others have their chunk header
           // read and rewritten with a zero checksum.
           if (d.entry(n).type == kAliasEntryType) continue;
           ChunkHeader c = d.chunk(n);
           c.checksum = 0;
           d.setChunk(n, c);
         }
       })(p, base);
       // Repeated after data() replaced the slot, so the data-file entry ends with zero whatever
       // replaceSlot left there.
       p.editDirectory([](PackageDirectory& d) { d.entries[Slot::DataFile].reserved = 0; });
     },
     0, nullptr},
};

// The stand-in player registered and the base package built, once per suite.
class HostileBase : public testing::Test {
 protected:
  // Runs once before a suite's first case. Building the package runs saverpack, so each case only
  // copies the shared bytes.
  static void SetUpTestSuite() {
    player_ = std::make_unique<scenario::PlayerSetup>(7);
    base_ = std::make_unique<BasePackage>(buildBasePackage(scenario::uniqueName("Hostile")));
  }
  // Released in the reverse order of creation.
  static void TearDownTestSuite() {
    base_.reset();
    player_.reset();
  }

  // An ASSERT here stops each case before its body when the suite-level set-up failed.
  void SetUp() override {
    ASSERT_TRUE(player_->ok());
    ASSERT_FALSE(base_->bytes.empty());
  }

  // The base package damaged, as an installer of its own.
  static std::string writeCase(const std::string& name, const Damage& damage, PackageBytes* written = nullptr) {
    // The damage always works on a fresh copy of the base bytes, and the result is written to the
    // work folder as name.exe. With written set, the caller also receives the damaged package to
    // read its fields.
    PackageBytes package(base_->bytes);
    damage(package, *base_);
    const std::string installer = scenario::workFolder() + name + ".exe";
    scratch::writeFile(installer, package.bytes());
    if (written != nullptr) *written = package;
    return installer;
  }

  // The saver's places, lower case, for a run that installed.
  static std::vector<std::string> saverPlaces(const std::string& name) {
    // Lower-cased because expectOnlyChanges lower-cases each path before matching by prefix. A
    // prefix also covers everything below it, such as the saver's " dir" folder or any value under
    // the desktop key.
    std::string system = systemFolder() + name;
    for (char& c : system) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string key = "hklm uninstall\\" + name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {system + ".scr", system + " dir", "system.ini", key, "hkcu desktop\\"};
  }

  // The ready window's title, which waitUntilReady looks for.
  static std::string caption() { return "Install Screen Saver: " + base_->saverName; }

  // Set by SetUpTestSuite and cleared by TearDownTestSuite, so each suite built on this fixture
  // builds and frees its own base package.
  static std::unique_ptr<scenario::PlayerSetup> player_;
  static std::unique_ptr<BasePackage> base_;
};

std::unique_ptr<scenario::PlayerSetup> HostileBase::player_;
std::unique_ptr<BasePackage> HostileBase::base_;

class HostileMatrix : public HostileBase, public testing::WithParamInterface<MatrixCase> {};

TEST_P(HostileMatrix, EndsWithItsCodeAndLeavesTheDriveAsItWas) {
  const MatrixCase& c = GetParam();
  scenario::CleanMachine machine(base_->saverName);
  // Overwritten by writeCase through its last argument, so it ends up holding the damaged bytes.
  PackageBytes package(base_->bytes);
  const std::string installer = writeCase(c.name, c.damage, &package);

  // The two snapshots bracket only the run, so any difference comes from the installer.
  const DriveSnapshot before = snapshotNow();
  const RunOutcome run = runAnsweringDialogs(installer, "/q");
  const DriveSnapshot after = snapshotNow();
  // One table row per case: name, exit code (999999 when the run did not end), dialog count and
  // time taken.
  std::printf("| %s | %ld | %zu | %lu ms |\n", c.name, run.exitCode ? static_cast<long>(*run.exitCode) : 999999L,
              run.dialogs.size(), run.elapsedMs);

  // ASSERT, so a run that never ended is not compared further.
  ASSERT_TRUE(run.exitCode.has_value()) << "still running after " << kRunBoundMs << " ms\n" << dialogTexts(run);
  EXPECT_EQ(static_cast<int>(*run.exitCode), c.code) << dialogTexts(run);
  if (c.report != nullptr) {
    EXPECT_TRUE(anyDialogContains(run, c.report)) << dialogTexts(run);
  }
  // With an empty allowed list, every difference counts as a failure, so a failed run must leave
  // nothing.
  if (c.code != 0) {
    expectOnlyChanges(before, after, {}, "after the failed run");
    return;
  }
  // A quiet run that succeeds must show no dialog at all.
  EXPECT_TRUE(run.dialogs.empty()) << dialogTexts(run);
  // Read from the damaged package, not the base, because a case that installs may carry a name
  // other than the base's.
  const std::string name = saverNameOf(package.directory().header);
  expectOnlyChanges(before, after, saverPlaces(name), "after the installation");
  EXPECT_TRUE(scratch::fileExists(systemFolder() + name + ".scr"));
  // Removing the saver and putting system.ini back leaves the drive as before.
  machine.forgetSaver();
  scratch::writeFile(windowsFolder() + "system.ini", before.settings.at("system.ini"));
  expectOnlyChanges(before, snapshotNow(), {}, "after the saver was removed");
}

// Each row of kCases becomes one case of the matrix.
INSTANTIATE_TEST_SUITE_P(Cases, HostileMatrix, testing::ValuesIn(kCases), CaseName());

// --- Interactively -------------------------------------------------------------

class HostileInteractive : public HostileBase {};

// A refused slot name ends the start-up with its report and the verdict,
// before any window is shown; the program ends and nothing was written.
TEST_F(HostileInteractive, RefusedSlotNameEndsWithTheVerdict) {
  // This is the same damage as SlotName_WinIni, run without /q.
  scenario::CleanMachine machine(base_->saverName);
  const std::string installer = writeCase("Interactive_SlotName", slotName(Slot::Support1, "..\\WIN.INI"));
  const DriveSnapshot before = snapshotNow();
  scenario::Installer run(installer);
  // The order is checked: first the file report naming the refused name, then the verdict. ASSERT
  // stops the case if either one is missing.
  ASSERT_TRUE(scenario::answerExpected(
      run, scenario::errorDialog(scenario::fileReport(err::UnsafePackageName, "..\\WIN.INI"))));
  ASSERT_TRUE(scenario::answerExpected(run, scenario::errorDialog(scenario::corruptedVerdict(err::UnsafePackageName))));
  // The exit code is 0 even though the package was refused.
  EXPECT_EQ(run.exitCode(), 0u);
  // A zero wait only checks that no further dialog is open already.
  EXPECT_FALSE(run.dialog(0).has_value());
  expectOnlyChanges(before, snapshotNow(), {}, "after the verdict");
}

// One interactive case: the damage, the code the report must carry and the file it names.
struct InteractiveCase {
  const char* name;
  Damage damage;
  int code;
  // The file the step's report names: in the system folder when it starts
  // with the saver's name, else as given.
  const char* reportedFile;
};

// ModuleChecksum leaves reportedFile empty, so its report must name the installed module in the
// system folder.
const InteractiveCase kInteractive[] = {
    {"ModuleChecksum", slot(Slot::Module, [](PackageEntry& e) { e.reserved ^= 1; }), err::ChecksumMismatch, ""},
    {"DataFileNameOutside", dataName("..\\..\\x.txt"), err::UnsafeEntryName, "..\\..\\x.txt"},
};

class HostileInteractiveRun : public HostileBase, public testing::WithParamInterface<InteractiveCase> {};

// The ready window comes; Install fails with the step's report and the
// failed status; the clean-up left nothing, and Cancel ends the program.
TEST_P(HostileInteractiveRun, FailsWithItsReportAndLeavesNothing) {
  const InteractiveCase& c = GetParam();
  scenario::CleanMachine machine(base_->saverName);
  const std::string installer = writeCase(std::string("Interactive_") + c.name, c.damage);
  const DriveSnapshot before = snapshotNow();
  scenario::Installer run(installer);
  // Waits for the window titled with caption(); a null handle means it never came.
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  // An empty reportedFile means the saver's .scr in the system folder.
  const std::string file = *c.reportedFile != '\0' ? c.reportedFile : systemFolder() + base_->saverName + ".scr";
  ASSERT_TRUE(scenario::answerExpected(run, scenario::errorDialog(scenario::fileReport(c.code, file))));
  // The copying label must show the failed status for the same code.
  EXPECT_TRUE(scenario::waitForText(window, "labCopying", scenario::installFailed(c.code)));
  // Waits 500 ms, so a second report opening shortly after the first is still caught.
  EXPECT_FALSE(run.dialog(500).has_value()) << "one report only";
  // After a failure, the Install button stays disabled, so Install cannot be retried.
  EXPECT_FALSE(IsWindowEnabled(uidriver::findControl(window, "installBtn")));
  ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
  // Cancel ends the program with 0 even after the failed install.
  EXPECT_EQ(run.exitCode(), 0u);
  expectOnlyChanges(before, snapshotNow(), {}, "after the failed run");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInteractiveRun, testing::ValuesIn(kInteractive), CaseName());

}  // namespace
