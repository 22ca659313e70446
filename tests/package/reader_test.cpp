// The package reader and the entry extraction on real packages under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/run_flags.h"
#include "package/entry_extraction.h"
#include "package/package_reader.h"
#include "package/package_state.h"
#include "package/stored_memory.h"
#include "system/VLM_FileUtils.h"
#include "system/win_file.h"
#include "tests/package/package_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/held_file.h"
#include "tests/support/scratch.h"

// Every name these tests leave in the shared system folder starts with this word, which is why the
// kind table's names begin with "PkgReader".
extern const char* const kPackageTestPrefix = "PkgReader";

namespace {
// Turns bytes into a std::string so they compare directly with what scratch::readFile returns.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The report reportFileError shows for codes without a text of their own.
std::string fileReport(const std::string& file) {
  // A title line naming the file, a blank line, then the generic sentence; with an empty name it
  // becomes "Installation Error: \r\n\r\nProblem with file . ", as the empty-slot tests expect.
  return "Installation Error: " + file + "\r\n\r\nProblem with file " + file + ". ";
}

void expectOneReport(const std::string& message) {
  // ASSERT stops the test before element 0 is read from an empty list.
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].text, message);
  EXPECT_EQ(dialogs::shown()[0].kind, ui::DialogKind::Error);
  EXPECT_EQ(dialogs::shown()[0].buttons, ui::DialogButtons::Abort);
}

using ReaderTest = PackageTest;

// --- start-up reading -------------------------------------------------------

TEST_F(ReaderTest, StartUpReadsTheDirectoryAndWritesTheCompressor) {
  const TestPackage package = samplePackage(kSaverName);
  PackageDirectory written;
  // build also hands back the directory it encoded, so what the reader decodes can be compared
  // byte for byte.
  const Bytes bytes = package.build(&written);
  writeInstaller(bytes);
  // The self-copy must work with a read-only installer file.
  SetFileAttributesA(exePath().c_str(), FILE_ATTRIBUTE_READONLY);
  // writeInstaller's setInstallerPaths already fixed the copy's path, before anything is copied.
  EXPECT_EQ(packageState().packageCopyPath, tempFolder() + "temp.dat");
  ASSERT_EQ(copyInstallerToTemp(), 0);
  EXPECT_EQ(scratch::readFile(tempFolder() + "temp.dat"), text(bytes));
  ASSERT_EQ(readPackageDirectory(), 0);
  EXPECT_EQ(std::memcmp(&packageState().packageDirectory, &written, sizeof written), 0);
  // Reading the directory already writes slot 1, kind 4, under its renamed ".dll" name.
  EXPECT_EQ(scratch::readFile(tempFolder() + "impborl.dll"), text(compressorLibrary()));
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_TRUE(feedback.events.empty());  // slot 1 is written without status

  // The saver's paths come after the directory is read, since both follow the saver name stored in
  // it.
  setSaverPaths();
  EXPECT_EQ(packageState().saverName, kSaverName);
  EXPECT_EQ(packageState().installFolder, systemFolder() + "PkgReader Saver dir\\");
  EXPECT_EQ(packageState().dataFileTempPath, tempFolder() + "PkgReader Saver.ssd");
}

TEST_F(ReaderTest, SetInstallerPathsTakesTheRunningProgram) {
  setInstallerPaths();
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  EXPECT_EQ(packageState().exePath, std::string(self, n));
}

TEST_F(ReaderTest, SaverNameOfSixtyFourCharactersHasNoTerminator) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::DataFile].reset();
  const std::string longName = "PkgReader" + std::string(54, 'N');
  ASSERT_TRUE(setSaverName(package.header, longName));
  ASSERT_EQ(startWith(package), 0);
  EXPECT_EQ(packageState().saverName, longName);
  EXPECT_EQ(packageState().installFolder, systemFolder() + longName + " dir\\");
  // startWith made the folder, so even this long name gives a usable folder path.
  EXPECT_TRUE(scratch::folderExists(packageState().installFolder));
  EXPECT_EQ(packageState().dataFileTempPath, tempFolder());  // slot 8 empty
  // This folder is not the fixture's installFolder(), so it is removed here.
  scratch::removeAll(packageState().installFolder);
}

TEST_F(ReaderTest, ABusyOldCopyIsReportedAsTheSelfCopyFailing) {
  writeInstaller(samplePackage(kSaverName).build());
  // An older copy sits in the working folder and is then held open, so the self-copy cannot
  // replace it.
  scratch::writeFile(tempFolder() + "temp.dat", "old");
  {
    HeldFile held(tempFolder() + "temp.dat");
    ASSERT_TRUE(held.held());
    // FileBusy is reported with the retry and privileges advice rather than the generic file text.
    EXPECT_EQ(copyInstallerToTemp(), err::FileBusy);
  }
  const std::string copy = tempFolder() + "temp.dat";
  expectOneReport("Installation Error: " + copy +
                  "\r\n\r\nPlease retry installation. If this message appears again, the installation cannot be "
                  "completed because your user account has limited installation privileges. To complete this "
                  "installation, login with administrative privileges and rerun this installer.");
}

TEST_F(ReaderTest, AMissingInstallerGivesTheSystemsNumber) {
  setInstallerPaths();
  packageState().exePath = scratch::tempBase() + "no such setup.exe";
  // The system's own error number comes back, and the report names the copy's target, not the
  // missing source.
  EXPECT_EQ(copyInstallerToTemp(), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  // rfind at position 0 is a prefix test; only the start of the report is fixed here.
  EXPECT_EQ(dialogs::shown()[0].text.rfind("Installation Error: " + tempFolder() + "temp.dat\r\n\r\nPlease retry", 0),
            0u);
}

TEST_F(ReaderTest, AnInstallerWithoutAPackageIsHeaderReadShort) {
  // One byte too few: the directory would end one byte past the end of the file.
  Bytes bytes(static_cast<std::size_t>(packageOffset) + kPackageDirectorySize - 1, 0);
  writeInstaller(bytes);
  // The copy itself succeeds; only reading the directory finds the shortfall.
  ASSERT_EQ(copyInstallerToTemp(), 0);
  EXPECT_EQ(readPackageDirectory(), err::HeaderReadShort);
  expectOneReport(fileReport(tempFolder() + "temp.dat"));
}

TEST_F(ReaderTest, APackageCopyThatCannotBeOpenedIsReported) {
  // No copy was made, so the reader finds no temp.dat to open.
  setInstallerPaths();
  EXPECT_EQ(readPackageDirectory(), ERROR_FILE_NOT_FOUND);
  expectOneReport(fileReport(tempFolder() + "temp.dat"));
}

TEST_F(ReaderTest, AnEmptyCompressorSlotIsEmptySlotWithAnEmptyFileName) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::Compressor].reset();
  // The empty slot 1 is reported with an empty name, and no library is written.
  EXPECT_EQ(startWith(package), err::EmptySlot);
  expectOneReport("Installation Error: \r\n\r\nProblem with file . ");
  EXPECT_FALSE(scratch::fileExists(tempFolder() + "impborl.dll"));
}

TEST_F(ReaderTest, ABusyCompressorLibraryCountsAsExtracted) {
  // An existing library that is held open is kept as it is, and start-up goes on without a report.
  scratch::writeFile(tempFolder() + "impborl.dll", "the library already there");
  {
    HeldFile held(tempFolder() + "impborl.dll");
    ASSERT_TRUE(held.held());
    EXPECT_EQ(startWith(samplePackage(kSaverName)), 0);
  }
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_EQ(scratch::readFile(tempFolder() + "impborl.dll"), "the library already there");
}

TEST_F(ReaderTest, ACompressedCompressorSlotCannotBeExpanded) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::Compressor]->compress = true;
  EXPECT_EQ(startWith(package), err::CompressorUnavailable);
  expectOneReport(fileReport(tempFolder() + "impborl.dll"));
}

// --- hostile names, refused before anything is written ---------------------------

struct HostileNameCase {
  const char* name;
  std::string saverName;  // empty: the sample's
  int slot;               // -1: no slot changes
  std::string slotName;
  std::uint8_t mode;
  // The name the report must carry, as it is stored in the package.
  std::string refused;
};

// Each row damages one name of an otherwise valid package. In Jpeg mode the picture "clock$" would
// get a ".jpg" extension and is still a device name; the report still carries the stored name.
const HostileNameCase kHostileNames[] = {
    {"SaverClimbsOut", "..\\..\\X", -1, "", InstallMode::Bitmap, "..\\..\\X"},
    {"SaverOnADrive", "C:X", -1, "", InstallMode::Bitmap, "C:X"},
    {"SaverIsADevice", "NUL", -1, "", InstallMode::Bitmap, "NUL"},
    {"SaverEndsWithADot", "PkgReader Saver.", -1, "", InstallMode::Bitmap, "PkgReader Saver."},
    {"ModuleClimbsOut", "", Slot::Module, "..\\WIN.INI", InstallMode::Bitmap, "..\\WIN.INI"},
    {"CompressorAStream", "", Slot::Compressor, "impborl.dat:x", InstallMode::Bitmap, "impborl.dat:x"},
    {"SupportFileADevice", "", Slot::Support2, "COM1.dll", InstallMode::Bitmap, "COM1.dll"},
    {"MovieDotDot", "", Slot::SaverMovie, "..", InstallMode::Bitmap, ".."},
    {"PictureAControlCharacter", "", Slot::Picture, "pic\tture.bmp", InstallMode::Bitmap, "pic\tture.bmp"},
    {"PictureBecomesADevice", "", Slot::Picture, "clock$", InstallMode::Jpeg, "clock$"},
    {"DataFileTooLong", "", Slot::DataFile, std::string(250, 'd') + ".ssd", InstallMode::Bitmap,
     std::string(250, 'd') + ".ssd"},
};

class HostileNames : public PackageTest, public testing::WithParamInterface<HostileNameCase> {};

TEST_P(HostileNames, AreRefusedAtStartUpBeforeAnythingIsWritten) {
  const HostileNameCase& c = GetParam();
  TestPackage package = samplePackage(kSaverName);
  package.header.installMode = c.mode;
  if (!c.saverName.empty()) setSaverName(package.header, c.saverName);
  // Every slot the table names is filled by samplePackage, so the optional entry can be
  // dereferenced.
  if (c.slot >= 0) package.slots[static_cast<std::size_t>(c.slot)]->name = c.slotName;
  writeInstaller(package.build());
  ASSERT_EQ(copyInstallerToTemp(), 0);
  // The refusal comes after the copy but before any slot is written, reported through the generic
  // file text.
  EXPECT_EQ(readPackageDirectory(), err::UnsafePackageName);
  expectOneReport(fileReport(c.refused));
  // Only the package copy is in the working folder: not even slot 1.
  EXPECT_EQ(scratch::listFiles(tempFolder()), std::vector<std::string>{"temp.dat"});
  // At start-up this error is shown as a corrupted installer, with the number given in the text.
  EXPECT_EQ(composeStartupVerdict(err::UnsafePackageName).message,
            "Installer file is corrupted. Velmora Error: -1004. ");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, testing::ValuesIn(kHostileNames), CaseName());

TEST_F(ReaderTest, RealNamesPassTheStartUpCheck) {
  // Blanks, a hyphen and dots inside the saver name, and a ReadMe name with blanks and a hyphen.
  TestPackage package = samplePackage("PkgReader Night-Harbour 2.0");
  package.header.hasReadMe = 1;
  package.slots[Slot::ReadMe] = TestEntry{"Read Me - Night Harbour.txt", EntryKind::Temp, bytesOf("Read this.")};
  package.slots[Slot::SaverMovie]->name = "PkgReader Night-Harbour 2.0.scf";
  EXPECT_EQ(startWith(package), 0);
  // Running the name check again on the read directory still passes.
  EXPECT_EQ(checkPackageNames(), 0);
  EXPECT_TRUE(dialogs::shown().empty());
  scratch::removeAll(packageState().installFolder);
}

TEST_F(ReaderTest, EachExtractionChecksItsNameAgain) {
  ASSERT_EQ(startWith(samplePackage(kSaverName)), 0);
  // The directory changed after the start-up's check.
  setEntryName(packageState().packageDirectory.entries[Slot::Module], "..\\PkgReader escaped.scr");
  EXPECT_EQ(checkPackageNames(), err::UnsafePackageName);
  // The first report is cleared so only the extraction's own report is counted.
  dialogs::reset();
  WinFile file;
  ASSERT_EQ(file.openRead(packageState().packageCopyPath), 0);
  // extractEntry checks the name itself instead of relying on the start-up check.
  EXPECT_EQ(extractEntry(file, Slot::Module, false), err::UnsafePackageName);
  expectOneReport(fileReport("..\\PkgReader escaped.scr"));
  // A kind 2 entry goes to the system folder, so "..\\" would have put it one folder up, in the
  // Windows folder.
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + "PkgReader escaped.scr"));
}

TEST_F(ReaderTest, SlotOneForTheInstallFolderBeforeItIsKnownIsRefused) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::Compressor]->kind = EntryKind::SaverFile;
  writeInstaller(package.build());
  ASSERT_EQ(copyInstallerToTemp(), 0);
  // Refused as an invalid kind and reported under the slot's stored name.
  EXPECT_EQ(readPackageDirectory(), err::EntryKindInvalid);
  expectOneReport(fileReport("impborl.dat"));
}

// --- where entries go ----------------------------------------------------------

struct KindCase {
  const char* name;
  std::int32_t kind;
  const char* stored;
  const char* folder;  // "install", "system", "temp" or "" for none
  const char* written;
};

// Kind 3 keeps its name and goes to the working folder only for the exact player installer names;
// "PkgReader FLASHAX7.exe" differs in case and becomes a ".dll" in the system folder.
const KindCase kKindCases[] = {
    {"Kind1InstallFolder", 1, "PkgReader one.txt", "install", "PkgReader one.txt"},
    {"Kind5InstallFolder", 5, "PkgReader five.scf", "install", "PkgReader five.scf"},
    {"Kind6InstallFolder", 6, "PkgReader six.exe", "install", "PkgReader six.exe"},
    {"Kind10InstallFolder", 10, "PkgReader ten.bin", "install", "PkgReader ten.bin"},
    {"Kind2SystemFolder", 2, "PkgReader two.scr", "system", "PkgReader two.scr"},
    {"Kind3PlayerInstaller", 3, "flashax7.exe", "temp", "flashax7.exe"},
    {"Kind3PlayerPackage", 3, "install_flash_player_active_x.msi", "temp", "install_flash_player_active_x.msi"},
    {"Kind3PlayerNameInCapitals", 3, "PkgReader FLASHAX7.exe", "system", "PkgReader FLASHAX7.dll"},
    {"Kind3OtherBecomesDll", 3, "PkgReader control.ocx", "system", "PkgReader control.dll"},
    {"Kind3WithoutExtension", 3, "PkgReader control", "system", "PkgReader control.dll"},
    {"Kind4CompressorRenamed", 4, "impborl.dat", "temp", "impborl.dll"},
    {"Kind4OtherCaseKeepsItsName", 4, "IMPBORL.DAT", "temp", "IMPBORL.DAT"},
    {"Kind7Temp", 7, "installer.swf", "temp", "installer.swf"},
    {"Kind0NoFolder", 0, "nowhere.bin", "", ""},
    {"Kind8NoFolder", 8, "nowhere.bin", "", ""},
    {"Kind9NoFolder", 9, "nowhere.bin", "", ""},
    {"Kind11NoFolder", 11, "nowhere.bin", "", ""},
};

class EntryKinds : public PackageTest, public testing::WithParamInterface<KindCase> {};

TEST_P(EntryKinds, Case) {
  const KindCase& c = GetParam();
  TestPackage package = samplePackage(kSaverName);
  const Bytes contents = sampleBytes(1234, 9);
  package.slots[Slot::SaverMovie] = TestEntry{c.stored, c.kind, contents};
  ASSERT_EQ(startWith(package), 0);
  WinFile file;
  ASSERT_EQ(file.openRead(packageState().packageCopyPath), 0);
  const InstallError result = extractEntry(file, Slot::SaverMovie, false);
  // For a row with no folder the working folder is picked but never read.
  const std::string folder = std::string(c.folder) == "install" ? installFolder()
                             : std::string(c.folder) == "system" ? systemFolder()
                                                                  : tempFolder();
  if (*c.folder == '\0') {
    // Kinds with no folder are refused and reported under the stored name.
    EXPECT_EQ(result, err::EntryKindInvalid);
    expectOneReport(fileReport(c.stored));
    return;
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(scratch::readFile(folder + c.written), text(contents));
  EXPECT_TRUE(dialogs::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, EntryKinds, testing::ValuesIn(kKindCases), CaseName());

// --- one entry, its faults --------------------------------------------------------

class ExtractTest : public PackageTest {
 protected:
  // Extracts slot 7 (kind 5, the install folder) or 9 (a ".dll") of a
  // package whose directory or length `change` may damage.
  InstallError extract(int slot, const std::function<void(PackageDirectory&, Bytes&)>& change = {}) {
    TestPackage package = samplePackage(kSaverName);
    PackageDirectory dir;
    Bytes bytes = package.build(&dir);
    // The damage is applied to the decoded directory and the package bytes before either is
    // written.
    if (change) change(dir, bytes);
    // Puts the changed directory back into the package bytes, so the installer written next
    // carries the damage.
    writeDirectory(bytes, dir);
    writeInstaller(bytes);
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function returning a
    // value.
    EXPECT_EQ(copyInstallerToTemp(), 0);
    EXPECT_EQ(readPackageDirectory(), 0);
    setSaverPaths();
    // Gives kind 5 entries a folder to land in.
    EXPECT_EQ(createSaverFolder(systemFolder(), kSaverName), 0);
    WinFile file;
    EXPECT_EQ(file.openRead(packageState().packageCopyPath), 0);
    return extractEntry(file, slot, false);
  }
};

TEST_F(ExtractTest, PlainAndCompressedEntriesAreWrittenWhole) {
  const TestPackage package = samplePackage(kSaverName);
  // Each extract call rebuilds and rewrites the installer and reruns the start-up.
  EXPECT_EQ(extract(Slot::SaverMovie), 0);  // compressed
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf"), text(package.slots[Slot::SaverMovie]->bytes));
  EXPECT_EQ(extract(Slot::Support1), 0);  // plain
  EXPECT_EQ(scratch::readFile(installFolder() + "saver1.dll"), text(package.slots[Slot::Support1]->bytes));
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(ExtractTest, ASizeMismatchKeepsTheFile) {
  // Claiming one byte more than the entry expands to gives SizeMismatch.
  EXPECT_EQ(extract(Slot::SaverMovie, [](PackageDirectory& d, Bytes&) { d.entries[Slot::SaverMovie].size += 1; }),
            err::SizeMismatch);
  EXPECT_TRUE(dialogs::shown().empty());  // not a ".dll": returned, not reported
  // The written movie is kept with its real 20000 bytes.
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf").size(), 20000u);
}

TEST_F(ExtractTest, ASizeMismatchOfALibraryIsReported) {
  // The library gets the same SizeMismatch but, being a ".dll", is reported; its file stays.
  EXPECT_EQ(extract(Slot::Support2, [](PackageDirectory& d, Bytes&) { d.entries[Slot::Support2].size -= 1; }),
            err::SizeMismatch);
  expectOneReport(fileReport(installFolder() + "saver2.dll"));
  EXPECT_TRUE(scratch::fileExists(installFolder() + "saver2.dll"));
}

struct DamageCase {
  const char* name;
  int slot;
  std::function<void(PackageEntry&, Bytes&)> damage;
  InstallError expected;
};

// A download that ends inside the entry.
void cutInside(PackageEntry& e, Bytes& package) { package.resize(static_cast<std::size_t>(e.end)); }

// Offsets past the end of the file, or a negative start, read short; a length of zero (end one
// before start) or below gives OutOfMemory instead.
const DamageCase kDamageCases[] = {
    {"PlainCutShort", Slot::Support1, cutInside, err::ReadShort},
    {"CompressedCutShort", Slot::SaverMovie, cutInside, err::ReadShort},
    {"HugeCompressedLength", Slot::SaverMovie, [](PackageEntry& e, Bytes&) { e.end = 0x7FFFFFF0; }, err::ReadShort},
    {"HugePlainLength", Slot::Support1, [](PackageEntry& e, Bytes&) { e.end = 0x7FFFFFF0; }, err::ReadShort},
    {"StartBeyondTheFile", Slot::Support1,
     [](PackageEntry& e, Bytes&) {
       e.start = 0x10000000;
       e.end = 0x10000010;
     },
     err::ReadShort},
    {"NegativeStart", Slot::Support1, [](PackageEntry& e, Bytes&) { e.start = -100; }, err::ReadShort},
    {"EndBeforeStart", Slot::Support1, [](PackageEntry& e, Bytes&) { e.end = e.start - 1; }, err::OutOfMemory},
    {"EndFarBeforeStart", Slot::SaverMovie, [](PackageEntry& e, Bytes&) { e.end = -0x7FFFFFFF; }, err::OutOfMemory},
};

class DamagedEntries : public ExtractTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedEntries, Case) {
  const DamageCase& c = GetParam();
  // Adapts the row's entry-level damage to the helper's directory-level change.
  const auto damage = [&](PackageDirectory& d, Bytes& b) { c.damage(d.entries[static_cast<std::size_t>(c.slot)], b); };
  EXPECT_EQ(extract(c.slot, damage), c.expected);
  // Slot 9 is a ".dll" and reported; slot 7 is not.
  EXPECT_EQ(dialogs::shown().size(), c.slot == Slot::Support1 ? 1u : 0u);
  // Damage is found before anything is written.
  const std::string target = c.slot == Slot::Support1 ? "saver1.dll" : "movie.scf";
  EXPECT_FALSE(scratch::fileExists(installFolder() + target));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedEntries, testing::ValuesIn(kDamageCases), CaseName());

// --- checksums, claimed lengths, memory -----------------------------------------

struct ChecksumCase {
  const char* name;
  int slot;
  std::int32_t delta;  // added to the recorded CRC-32
  InstallError expected;
};

const ChecksumCase kChecksumCases[] = {
    {"PlainMatches", Slot::Support1, 0, 0},
    {"CompressedMatches", Slot::SaverMovie, 0, 0},
    {"PlainDiffers", Slot::Support1, 1, err::ChecksumMismatch},
    {"CompressedDiffers", Slot::SaverMovie, 1, err::ChecksumMismatch},
};

class Checksums : public ExtractTest, public testing::WithParamInterface<ChecksumCase> {};

TEST_P(Checksums, AreCheckedAfterWriting) {
  const ChecksumCase& c = GetParam();
  const TestPackage package = samplePackage(kSaverName);
  const Bytes& bytes = package.slots[static_cast<std::size_t>(c.slot)]->bytes;
  EXPECT_EQ(extract(c.slot,
                    [&](PackageDirectory& d, Bytes&) {
                      // The reserved field holds the CRC-32 of the entry's original bytes, so the
                      // compressed movie is checked against its expanded data; a delta of 1 makes
                      // it wrong.
                      d.entries[static_cast<std::size_t>(c.slot)].reserved =
                          static_cast<std::int32_t>(crcOf(bytes)) + c.delta;
                    }),
            c.expected);
  const std::string target = installFolder() + (c.slot == Slot::Support1 ? "saver1.dll" : "movie.scf");
  if (c.expected == 0) {
    EXPECT_TRUE(dialogs::shown().empty());
    EXPECT_EQ(scratch::readFile(target), text(bytes));
  } else {
    // Reported naming the file, whatever its kind, and gone.
    expectOneReport(fileReport(target));
    // A mismatch deletes the written file.
    EXPECT_FALSE(scratch::fileExists(target));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Checksums, testing::ValuesIn(kChecksumCases), CaseName());

TEST_F(ExtractTest, AnExpansionStopsAtTheSizeTheEntryClaims) {
  // The movie expands to 20,000 bytes; the entry claims 100.
  EXPECT_EQ(extract(Slot::SaverMovie, [](PackageDirectory& d, Bytes&) { d.entries[Slot::SaverMovie].size = 100; }),
            err::SizeMismatch);
  // The expansion writes up to the claimed 100 bytes and stops there.
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf").size(), 100u);
  EXPECT_TRUE(dialogs::shown().empty());  // not a ".dll": returned, not reported
}

TEST_F(ExtractTest, MemoryThatIsNotThereIsOutOfMemory) {
  ASSERT_EQ(startWith(samplePackage(kSaverName)), 0);
  WinFile file;
  ASSERT_EQ(file.openRead(packageState().packageCopyPath), 0);
  // Any request above 100 bytes fails, which covers the buffer each of the two extractions needs.
  setAllocationHookForTests([](std::size_t n) -> void* { return n > 100 ? nullptr : std::malloc(n); });
  const InstallError compressed = extractEntry(file, Slot::SaverMovie, false);  // the stored bytes
  const InstallError plain = extractEntry(file, Slot::Support1, false);         // the copy block
  // The hook is removed before the checks so nothing after this allocates through it.
  setAllocationHookForTests(nullptr);
  EXPECT_EQ(compressed, err::OutOfMemory);
  EXPECT_EQ(plain, err::OutOfMemory);
  // The failed compressed entry leaves no file behind.
  EXPECT_FALSE(scratch::fileExists(installFolder() + "movie.scf"));
}

TEST_F(ExtractTest, WithoutTheCompressorLibrary) {
  TestPackage package = samplePackage(kSaverName);
  ASSERT_EQ(startWith(package), 0);
  // The library is removed after start-up wrote it, so only the extraction misses it.
  scratch::removeAll(tempFolder() + "impborl.dll");
  WinFile file;
  ASSERT_EQ(file.openRead(packageState().packageCopyPath), 0);
  EXPECT_EQ(extractEntry(file, Slot::SaverMovie, false), err::CompressorUnavailable);
  // Slot 10 is a compressed ".dll", so its failure is also reported.
  EXPECT_EQ(extractEntry(file, Slot::Support2, false), err::CompressorUnavailable);
  expectOneReport(fileReport(installFolder() + "saver2.dll"));
  EXPECT_EQ(extractEntry(file, Slot::Support1, false), 0);  // plain entries need no library
}

TEST_F(ExtractTest, WithoutTheLibraryACompressedEntryIsUnavailableBeforeItsBytesAreLookedAt) {
  TestPackage package = samplePackage(kSaverName);
  PackageDirectory dir;
  Bytes bytes = package.build(&dir);
  dir.entries[Slot::SaverMovie].end = 0x7FFFFFF0;  // far beyond the file
  writeDirectory(bytes, dir);
  writeInstaller(bytes);
  ASSERT_EQ(copyInstallerToTemp(), 0);
  ASSERT_EQ(readPackageDirectory(), 0);
  setSaverPaths();
  ASSERT_EQ(createSaverFolder(systemFolder(), kSaverName), 0);
  scratch::removeAll(tempFolder() + "impborl.dll");
  WinFile file;
  ASSERT_EQ(file.openRead(packageState().packageCopyPath), 0);
  // The library check comes first: with the library present this range would read short, as
  // DamagedEntries shows.
  EXPECT_EQ(extractEntry(file, Slot::SaverMovie, false), err::CompressorUnavailable);
  EXPECT_FALSE(scratch::fileExists(installFolder() + "movie.scf"));
}

TEST_F(ExtractTest, ABusyScreenSaverCannotBeReplaced) {
  const std::string module = systemFolder() + kSaverName + ".scr";
  scratch::writeFile(module, "the old module");
  {
    HeldFile held(module);
    ASSERT_TRUE(held.held());
    // A held ".scr" gives SaverBusy, returned without a report, and the old module stays.
    EXPECT_EQ(extract(Slot::Module), err::SaverBusy);
  }
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_EQ(scratch::readFile(module), "the old module");
}

TEST_F(ExtractTest, ABusyOtherFileStaysAndCountsAsWritten) {
  // The folder is made first so the old movie can be put there; extract's own createSaverFolder
  // then returns 0 for the existing folder.
  createSaverFolder(systemFolder(), kSaverName);
  scratch::writeFile(installFolder() + "movie.scf", "old movie");
  {
    HeldFile held(installFolder() + "movie.scf");
    ASSERT_TRUE(held.held());
    // Any other held target counts as written and keeps its old contents.
    EXPECT_EQ(extract(Slot::SaverMovie), 0);
  }
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf"), "old movie");
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(ExtractTest, ATargetThatCannotBeCreatedIsReportedWithTheSystemsNumber) {
  for (int slot : {Slot::SaverMovie, Slot::Support1}) {
    dialogs::reset();
    // The directory now names a saver whose install folder was never made, since the helper
    // creates only the kSaverName folder; both the compressed and the plain entry fail with the
    // system's path error.
    EXPECT_EQ(extract(slot, [](PackageDirectory& d, Bytes&) { setSaverName(d.header, "PkgReader Absent"); }),
              ERROR_PATH_NOT_FOUND)
        << slot;
    const std::string name = entryNameOf(packageState().packageDirectory.entries[static_cast<std::size_t>(slot)]);
    expectOneReport(fileReport(systemFolder() + "PkgReader Absent dir\\" + name));
  }
}

// --- the start-up extractors ---------------------------------------------------

struct PictureCase {
  const char* name;
  std::uint8_t mode;
  const char* stored;
  const char* written;
};

// Bitmap mode writes the extension as ".BMP", Jpeg mode as ".jpg", adding one when there is none,
// and movie mode keeps the stored name.
const PictureCase kPictureCases[] = {
    {"BitmapModeTakesBMP", InstallMode::Bitmap, "installer.bmp", "installer.BMP"},
    {"JpegModeTakesJpg", InstallMode::Jpeg, "installer.bmp", "installer.jpg"},
    {"JpegModeWithoutExtension", InstallMode::Jpeg, "installer", "installer.jpg"},
    {"MovieModeKeepsTheName", InstallMode::Movie, "installer.swf", "installer.swf"},
};

class InstallerPicture : public PackageTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(InstallerPicture, Case) {
  const PictureCase& c = GetParam();
  TestPackage package = samplePackage(kSaverName);
  package.header.installMode = c.mode;
  package.slots[Slot::Picture]->name = c.stored;
  ASSERT_EQ(startWith(package), 0);
  EXPECT_EQ(extractInstallerPicture(), 0);
  // The directory in packageState is updated to the name actually written.
  EXPECT_EQ(entryNameOf(packageState().packageDirectory.entries[Slot::Picture]), c.written);
  EXPECT_EQ(scratch::readFile(tempFolder() + c.written), text(package.slots[Slot::Picture]->bytes));
}

INSTANTIATE_TEST_SUITE_P(Files, InstallerPicture, testing::ValuesIn(kPictureCases), CaseName());

TEST_F(PackageTest, StartUpExtractorsOfEmptySlotsSayEmptySlotQuietly) {
  ASSERT_EQ(startWith(samplePackage(kSaverName)), 0);
  EXPECT_EQ(extractReadMe(), err::EmptySlot);
  EXPECT_EQ(extractLicenseText(), err::EmptySlot);
  EXPECT_EQ(extractFlashInstaller(), err::EmptySlot);
  // A default entry is an empty slot.
  packageState().packageDirectory.entries[Slot::Picture] = PackageEntry{};
  EXPECT_EQ(extractInstallerPicture(), err::EmptySlot);
  // Here empty slots return EmptySlot without a dialog, unlike slot 1 and the install loop.
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(PackageTest, StartUpExtractorsWriteTheirSlotsToTheWorkingFolder) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::FlashInstaller] = TestEntry{"flashax7.exe", EntryKind::Library, sampleBytes(4000, 11), true};
  package.slots[Slot::License] = TestEntry{"license.txt", EntryKind::Temp, bytesOf("Accept this.")};
  package.slots[Slot::ReadMe] = TestEntry{"readme.txt", EntryKind::Temp, bytesOf("Read this.")};
  ASSERT_EQ(startWith(package), 0);
  EXPECT_EQ(extractReadMe(), 0);
  EXPECT_EQ(extractFlashInstaller(), 0);
  EXPECT_EQ(extractLicenseText(), 0);
  EXPECT_EQ(scratch::readFile(tempFolder() + "readme.txt"), "Read this.");
  EXPECT_EQ(scratch::readFile(tempFolder() + "license.txt"), "Accept this.");
  EXPECT_EQ(scratch::readFile(tempFolder() + "flashax7.exe"), text(package.slots[Slot::FlashInstaller]->bytes));
  // These start-up extractors send no status text or progress step.
  EXPECT_TRUE(feedback.events.empty());
}

// --- the installation's entries ------------------------------------------------

class InstallEntries : public PackageTest {
 protected:
  TestPackage withReadMe() {
    TestPackage package = samplePackage(kSaverName);
    package.header.hasReadMe = 1;
    package.slots[Slot::ReadMe] = TestEntry{"readme.txt", EntryKind::Temp, bytesOf("Read this.")};
    return package;
  }
  // Each entry sends one status text, then one progress step.
  std::vector<std::string> stepsFor(int entries) {
    std::vector<std::string> events;
    for (int i = 0; i < entries; ++i) {
      events.push_back("status:Writing screen saver files...");
      events.push_back("step");
    }
    return events;
  }
};

TEST_F(InstallEntries, WithTheReadMeFlagSlotsFiveToTen) {
  const TestPackage package = withReadMe();
  ASSERT_EQ(startWith(package), 0);
  EXPECT_EQ(extractInstallEntries(packageState().packageCopyPath, true), 0);
  // Slots 5 to 10 are six entries.
  EXPECT_EQ(feedback.events, stepsFor(6));
  EXPECT_EQ(scratch::readFile(tempFolder() + "readme.txt"), "Read this.");
  EXPECT_EQ(scratch::readFile(systemFolder() + "PkgReader Saver.scr"), text(package.slots[Slot::Module]->bytes));
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf"), text(package.slots[Slot::SaverMovie]->bytes));
  EXPECT_TRUE(scratch::fileExists(tempFolder() + "PkgReader Saver.ssd"));
  EXPECT_EQ(scratch::readFile(installFolder() + "saver2.dll"), text(package.slots[Slot::Support2]->bytes));
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(InstallEntries, WithoutTheReadMeFlagSlotFiveIsNotTouched) {
  ASSERT_EQ(startWith(withReadMe()), 0);
  EXPECT_EQ(extractInstallEntries(packageState().packageCopyPath, false), 0);
  // Without the flag the loop starts at slot 6: five entries.
  EXPECT_EQ(feedback.events, stepsFor(5));
  EXPECT_FALSE(scratch::fileExists(tempFolder() + "readme.txt"));
}

TEST_F(InstallEntries, AnEmptySlotStopsTheLoop) {
  TestPackage package = samplePackage(kSaverName);
  package.slots[Slot::SaverMovie].reset();
  ASSERT_EQ(startWith(package), 0);
  // The empty slot 7 ends the loop with a report: slot 6 before it was written, slot 8 after it
  // was not.
  EXPECT_EQ(extractInstallEntries(packageState().packageCopyPath, false), err::EmptySlot);
  expectOneReport("Installation Error: \r\n\r\nProblem with file . ");
  EXPECT_TRUE(scratch::fileExists(systemFolder() + "PkgReader Saver.scr"));
  EXPECT_FALSE(scratch::fileExists(tempFolder() + "PkgReader Saver.ssd"));
}

TEST_F(InstallEntries, ACancelDuringSlotSevenLetsItFinish) {
  const TestPackage package = samplePackage(kSaverName);
  ASSERT_EQ(startWith(package), 0);
  int steps = 0;
  feedback.onStep = [&] {
    // Set on the second step, slot 7's; slot 7 still finishes, the loop stops before slot 8, and
    // the result is 0.
    if (++steps == 2) runFlags().cancelRequested = true;  // while slot 7 is written
  };
  EXPECT_EQ(extractInstallEntries(packageState().packageCopyPath, false), 0);
  EXPECT_EQ(scratch::readFile(installFolder() + "movie.scf"), text(package.slots[Slot::SaverMovie]->bytes));
  EXPECT_FALSE(scratch::fileExists(tempFolder() + "PkgReader Saver.ssd"));
  EXPECT_FALSE(scratch::fileExists(installFolder() + "saver1.dll"));
}

TEST_F(InstallEntries, APackageThatCannotBeOpenedIsReported) {
  ASSERT_EQ(startWith(samplePackage(kSaverName)), 0);
  const std::string missing = tempFolder() + "gone.dat";
  // The path is opened as given; a missing one gives the system's number and a report naming that
  // path.
  EXPECT_EQ(extractInstallEntries(missing, false), ERROR_FILE_NOT_FOUND);
  expectOneReport(fileReport(missing));
}

// --- documents beside the saver ------------------------------------------------

class Documents : public PackageTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first to reset the shared state before the package is started.
    PackageTest::SetUp();
    TestPackage package = samplePackage(kSaverName);
    package.slots[Slot::License] = TestEntry{"license.txt", EntryKind::Temp, bytesOf("Accept this.")};
    package.slots[Slot::ReadMe] = TestEntry{"readme.txt", EntryKind::Temp, bytesOf("Read this.")};
    // ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(startWith(package), 0);
  }
  // The installer window's flags, as the start-up of an interactive run
  // sets them for this package.
  bool showLicense = true;
  bool hasReadMe = true;
};

TEST_F(Documents, BothAreCopiedBesideTheSaver) {
  ASSERT_EQ(extractLicenseText(), 0);
  ASSERT_EQ(extractReadMe(), 0);
  EXPECT_EQ(copyDocuments(showLicense, hasReadMe), 0);
  EXPECT_EQ(scratch::readFile(installFolder() + "license.txt"), "Accept this.");
  EXPECT_EQ(scratch::readFile(installFolder() + "readme.txt"), "Read this.");
}

TEST_F(Documents, AMissingLicenceIsFileNotFoundButTheReadMeIsStillCopied) {
  ASSERT_EQ(extractReadMe(), 0);
  // The licence was never extracted, yet the ReadMe is still copied after it.
  EXPECT_EQ(copyDocuments(showLicense, hasReadMe), err::FileNotFound);
  EXPECT_EQ(scratch::readFile(installFolder() + "readme.txt"), "Read this.");
}

TEST_F(Documents, AMissingReadMeIsFileNotFound) {
  ASSERT_EQ(extractLicenseText(), 0);
  EXPECT_EQ(copyDocuments(showLicense, hasReadMe), err::FileNotFound);
  // The licence copy stays even though the ReadMe fails.
  EXPECT_TRUE(scratch::fileExists(installFolder() + "license.txt"));
}

TEST_F(Documents, ClearFlagsCopyNothing) {
  showLicense = false;
  hasReadMe = false;
  EXPECT_EQ(copyDocuments(showLicense, hasReadMe), 0);
  // With both flags clear nothing is copied and the result is 0.
  EXPECT_FALSE(scratch::fileExists(installFolder() + "license.txt"));
}

TEST_F(Documents, AFailedCopyGivesTheSystemsNumber) {
  ASSERT_EQ(extractLicenseText(), 0);
  ASSERT_EQ(extractReadMe(), 0);
  scratch::removeAll(installFolder());
  // Without the install folder the copy fails with the system's path error, returned without a
  // dialog.
  EXPECT_EQ(copyDocuments(showLicense, hasReadMe), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(dialogs::shown().empty());
}
}  // namespace
