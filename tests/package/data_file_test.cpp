// The screen-saver data file: its settings, its directory and its files,
// expanded into the real install folder under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "package/data_file.h"
#include "package/entry_extraction.h"
#include "package/package_state.h"
#include "package/stored_memory.h"
#include "system/VLM_FileUtils.h"
#include "tests/package/package_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/scratch.h"

extern const char* const kPackageTestPrefix = "PkgDataFile";

namespace {
// Bytes as a string, for comparing with what scratch::readFile returns.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Writes value low byte first at the given offset, used to damage a built file; 5001 = 0x1389
// becomes 0x89, 0x13, 0, 0.
void put32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Followed in each dialog by the system error text of the failure.
const std::string kReadProblem = "Velmora Error: Problem reading screen saver data file. ";

class DataFileTest : public PackageTest {
 protected:
  // Starts with a package and puts the data file where slot 8 is extracted.
  void SetUp() override {
    PackageTest::SetUp();
    // ASSERT_EQ stops SetUp if the package cannot be started, so no test body runs against a
    // missing data file.
    ASSERT_EQ(startWith(samplePackage(kSaverName)), 0);
  }
  // Written at dataFileTempPath, where readSaverSettings and openDataFile read it.
  void useDataFile(const Bytes& bytes) { scratch::writeFile(packageState().dataFileTempPath, bytes); }
  // What the installation does with it: settings, expansion, "saver.dat".
  InstallError install() {
    // Stops at the first failure, so saver.dat is written only after a successful expansion.
    InstallError result = readSaverSettings();
    if (result == 0) result = expandDataFile();
    if (result == 0) result = writeSaverSettings();
    return result;
  }
  std::vector<std::string> dialogTexts() const {
    // The recorded dialog texts in the order they were shown.
    std::vector<std::string> texts;
    for (const RecordedDialog& d : dialogs::shown()) texts.push_back(d.text);
    return texts;
  }
};

TEST_F(DataFileTest, PlainCompressedAliasSubFolderAndEmptyEntries) {
  const Bytes movie = sampleBytes(30000, 3);
  const Bytes settings = sampleBytes(500, 4);
  // An item gives a name, its content, then flags: the third compresses the chunk, the fourth
  // makes an alias.
  const BuiltDataFile data = buildDataFile({
      {"main.swf", movie, true},
      {"copy of main.swf", {}, false, true},
      {"copies\\again\\main.swf", {}, false, true},  // an alias gets its folder too
      {"config\\deep\\settings.ini", settings},
      {"nothing.txt", {}},  // expanded size 0: no file
      {"", sampleBytes(10)},  // an unnamed entry is skipped
      {"pictures/photo.bmp", sampleBytes(2000, 5), true},
  });
  useDataFile(data.bytes);
  ASSERT_EQ(install(), 0);
  // dialogTexts()[0] is evaluated only when the expectation fails, that is when at least one
  // dialog exists.
  EXPECT_TRUE(dialogs::shown().empty()) << dialogTexts()[0];
  EXPECT_EQ(scratch::readFile(installFolder() + "main.swf"), text(movie));
  // Both aliases receive the movie's content, the second in a subfolder two levels deep.
  EXPECT_EQ(scratch::readFile(installFolder() + "copy of main.swf"), text(movie));
  EXPECT_EQ(scratch::readFile(installFolder() + "copies\\again\\main.swf"), text(movie));
  EXPECT_EQ(scratch::readFile(installFolder() + "config\\deep\\settings.ini"), text(settings));
  EXPECT_FALSE(scratch::fileExists(installFolder() + "nothing.txt"));
  EXPECT_EQ(scratch::readFile(installFolder() + "pictures\\photo.bmp"), text(sampleBytes(2000, 5)));
  // saver.dat is exactly the first kSaverSettingsSize bytes of the data file.
  EXPECT_EQ(scratch::readFile(installFolder() + "saver.dat"),
            text(Bytes(data.bytes.begin(), data.bytes.begin() + kSaverSettingsSize)));
  EXPECT_NE(scratch::attributes(installFolder() + "main.swf") & FILE_ATTRIBUTE_ARCHIVE, 0u);
  // After a successful expansion the data file is closed.
  EXPECT_FALSE(dataFileOpen());
  EXPECT_EQ(feedback.events,
            (std::vector<std::string>{"status:Expanding files...", "step", "status:Writing saver data file..."}));
  // Closed again: the run can delete its temporary copy.
  EXPECT_EQ(removeFile(packageState().dataFileTempPath), 0);
}

TEST_F(DataFileTest, MainMovieFromTheInstallersMovie) {
  const Bytes installerMovie = bytesOf("the movie the installer window played");
  // In this mode main.swf comes from the temp folder's installer.swf, not from its stored "not
  // used" bytes, and the alias follows it.
  scratch::writeFile(tempFolder() + "installer.swf", installerMovie);
  useDataFile(buildDataFile({{"main.swf", bytesOf("not used")}, {"alias.swf", {}, false, true}},
                            kMainMovieFromInstaller)
                  .bytes);
  ASSERT_EQ(install(), 0);
  EXPECT_EQ(scratch::readFile(installFolder() + "main.swf"), text(installerMovie));
  EXPECT_EQ(scratch::readFile(installFolder() + "alias.swf"), text(installerMovie));
  // Entries are numbered from 1, so entry 1 is the second item, the alias.
  EXPECT_EQ(dataFileEntry(1).type, kAliasEntryType);
}

TEST_F(DataFileTest, MainMovieFromTheInstallerWithoutItsMovie) {
  useDataFile(buildDataFile({{"main.swf", bytesOf("not used")}}, kMainMovieFromInstaller).bytes);
  // Without installer.swf the copy fails with MovieCopyFailed, shown once with the source path;
  // since install() stops there, saver.dat is never written.
  EXPECT_EQ(install(), err::MovieCopyFailed);
  const std::string source = tempFolder() + "installer.swf";
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{composeFileErrorMessage(err::MovieCopyFailed, source)}));
  EXPECT_TRUE(dataFileOpen());  // a failed expansion leaves it open
  EXPECT_FALSE(scratch::fileExists(installFolder() + "saver.dat"));
}

TEST_F(DataFileTest, AnAliasOfItselfIsNoError) {
  // An alias naming its own entry leaves the stored content in place.
  useDataFile(buildDataFile({{"main.swf", bytesOf("movie")}, {"main.swf", {}, false, true}}).bytes);
  EXPECT_EQ(install(), 0);
  EXPECT_EQ(scratch::readFile(installFolder() + "main.swf"), "movie");
}

TEST_F(DataFileTest, ACompressedFileOfTheWrongLengthIsDeleted) {
  BuiltDataFile data = buildDataFile({{"first.txt", bytesOf("kept")}, {"main.swf", sampleBytes(5000), true}});
  // chunkOffsets[1] + 8 is the expanded size of the second chunk; claiming 5001 against 5000 real
  // bytes gives SizeMismatch with no dialog.
  put32(data.bytes, data.chunkOffsets[1] + 8, 5001);  // expanded size
  useDataFile(data.bytes);
  EXPECT_EQ(install(), err::SizeMismatch);
  // The mismatched file is removed while the earlier first.txt stays.
  EXPECT_FALSE(scratch::fileExists(installFolder() + "main.swf"));
  EXPECT_EQ(scratch::readFile(installFolder() + "first.txt"), "kept");
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(DataFileTest, WithoutTheCompressorLibrary) {
  useDataFile(buildDataFile({{"main.swf", sampleBytes(5000), true}}).bytes);
  // With the library gone from the temp folder, a compressed entry gives CompressorUnavailable and
  // no file.
  scratch::removeAll(tempFolder() + "impborl.dll");
  EXPECT_EQ(install(), err::CompressorUnavailable);
  EXPECT_FALSE(scratch::fileExists(installFolder() + "main.swf"));
}

TEST_F(DataFileTest, ASecondOpenSaysInUseAndReadsNothing) {
  useDataFile(buildDataFile({{"main.swf", bytesOf("movie")}}).bytes);
  ASSERT_EQ(openDataFile(packageState().dataFileTempPath, true), 0);
  setEntryCount(saverSettings(), 0);
  // The second open returns 0 but only shows the in-use dialog; the count zeroed after the first
  // open stays 0, so nothing was reread.
  EXPECT_EQ(openDataFile(packageState().dataFileTempPath, true), 0);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].text, "Velmora Error: Screen saver data file already in use.");
  EXPECT_EQ(dialogs::shown()[0].kind, ui::DialogKind::Information);
  EXPECT_EQ(dialogs::shown()[0].buttons, ui::DialogButtons::Abort);
  EXPECT_EQ(entryCountOf(saverSettings()), 0);
  // closeDataFile returns 0 when called again on a closed file.
  EXPECT_EQ(closeDataFile(), 0);
  EXPECT_EQ(closeDataFile(), 0);
}

TEST_F(DataFileTest, EntryNumbersOutOfRangeAndAClosedFile) {
  useDataFile(buildDataFile({{"main.swf", bytesOf("movie")}}).bytes);
  ASSERT_EQ(readSaverSettings(), 0);
  // Expanding before the file is opened gives DataFileNotOpen even for a valid number.
  EXPECT_EQ(expandDataFileEntry(installFolder(), 1), err::DataFileNotOpen);
  ASSERT_EQ(openDataFile(packageState().dataFileTempPath, true), 0);
  // With one entry only number 1 is valid; 0, -1 and 2 are out of range.
  EXPECT_EQ(expandDataFileEntry(installFolder(), 2), err::EntryOutOfRange);
  EXPECT_EQ(expandDataFileEntry(installFolder(), 0), err::EntryOutOfRange);
  EXPECT_EQ(expandDataFileEntry(installFolder(), -1), err::EntryOutOfRange);
  EXPECT_EQ(expandDataFileEntry(installFolder(), 1), 0);
  EXPECT_EQ(scratch::readFile(installFolder() + "main.swf"), "movie");
}

// --- names from the file that would leave the install folder --------------------

struct UnsafeNameCase {
  const char* name;
  std::string entryName;
  bool alias;
};

const UnsafeNameCase kUnsafeNames[] = {
    {"ParentFolder", "..\\escaped.txt", false},
    {"ParentInTheMiddle", "sub\\..\\..\\escaped.txt", false},
    {"ParentWithSlashes", "sub/../../escaped.txt", false},
    {"DriveAbsolute", "C:\\escaped.txt", false},
    {"DriveRelative", "C:escaped.txt", false},
    {"Rooted", "\\escaped.txt", false},
    {"Unc", "\\\\server\\share\\escaped.txt", false},
    {"AliasClimbing", "..\\escaped.txt", true},
    {"DotFolder", ".\\escaped.txt", false},
    {"DeviceName", "sub\\CON.txt", false},
    {"DeviceFolder", "lpt1\\escaped.txt", false},
    {"TrailingDot", "escaped.", false},
    {"TrailingBlankFolder", "sub \\escaped.txt", false},
    {"Stream", "escaped.txt:hidden", false},
    {"ControlCharacter", "esc\x01aped.txt", false},
    {"EmptyComponent", "sub\\\\escaped.txt", false},
    {"TrailingSeparator", "sub\\", false},
    {"TooLong", "sub\\" + std::string(250, 'a'), false},
};

class UnsafeNames : public DataFileTest, public testing::WithParamInterface<UnsafeNameCase> {};

TEST_P(UnsafeNames, AreRefusedAndNothingIsWritten) {
  const UnsafeNameCase& c = GetParam();
  // The unsafe entry sits between a safe first entry and a later one.
  useDataFile(buildDataFile({{"main.swf", bytesOf("movie")},
                             {c.entryName, c.alias ? Bytes{} : bytesOf("outside"), false, c.alias},
                             {"after.txt", bytesOf("never")}})
                  .bytes);
  // One dialog naming the entry, nothing outside, and nothing inside either: main.swf, listed
  // first, is not written.
  EXPECT_EQ(install(), err::UnsafeEntryName);
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{composeFileErrorMessage(err::UnsafeEntryName, c.entryName)}));
  EXPECT_FALSE(scratch::fileExists(systemFolder() + "escaped.txt"));
  // Every name is checked before the first file is written.
  EXPECT_EQ(scratch::listFiles(installFolder()), std::vector<std::string>{});
  // The error is reported in the status line as -1001.
  EXPECT_EQ(composeCompletionStatus(err::UnsafeEntryName).statusLine, "Install failed. Error: -1001");
}

INSTANTIATE_TEST_SUITE_P(Files, UnsafeNames, testing::ValuesIn(kUnsafeNames), CaseName());

// --- damaged data files ---------------------------------------------------------

TEST_F(DataFileTest, AnEntryCountOutsideTheDirectoryIsRefused) {
  // -1, one past the 1010 entries the largest directory allows, and the largest int are all
  // DataFileCorrupt; dialogs are reset each pass so only that pass's dialog is compared.
  for (std::int32_t count : {-1, 1011, 0x7FFFFFFF}) {
    dialogs::reset();
    Bytes bytes = buildDataFile({{"main.swf", bytesOf("movie")}}).bytes;
    put32(bytes, kEntryCountOffset, count);
    useDataFile(bytes);
    EXPECT_EQ(expandDataFile(), err::DataFileCorrupt) << count;
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{composeDataFileOpenProblem(packageState().dataFileTempPath,
                                                                                  err::DataFileCorrupt)}));
    EXPECT_FALSE(scratch::fileExists(installFolder() + "main.swf"));
    // Closing after each pass lets the next pass open the file again.
    EXPECT_EQ(closeDataFile(), 0);
  }
}

TEST_F(DataFileTest, TheLargestDirectory) {
  std::vector<TestDataItem> items;
  // kMaxDataFileEntries empty entries, the last of which is number 1010.
  for (int i = 1; i <= kMaxDataFileEntries; ++i) items.push_back({"f" + std::to_string(i), {}});
  useDataFile(buildDataFile(items).bytes);
  EXPECT_EQ(install(), 0);
  EXPECT_EQ(dataEntryNameOf(dataFileEntry(kMaxDataFileEntries)), "f1010");
}

TEST_F(DataFileTest, EntriesSharingAChunkAreRefusedBeforeAnythingIsWritten) {
  std::vector<TestDataItem> items;
  for (int i = 1; i <= kMaxDataFileEntries; ++i) items.push_back({"f" + std::to_string(i), sampleBytes(1000), true});
  BuiltDataFile data = buildDataFile(items);
  // Entry record i starts at kSaverSettingsSize + i * kDataFileEntrySize and its chunk offset lies
  // 260 bytes in; i from 1 to 1009 points the second through the last entry at the first entry's
  // chunk.
  for (int i = 1; i < kMaxDataFileEntries; ++i) {
    put32(data.bytes, kSaverSettingsSize + static_cast<std::size_t>(i) * kDataFileEntrySize + 260,
          static_cast<std::int32_t>(data.chunkOffsets[0]));
  }
  useDataFile(data.bytes);
  // Refused as DataFileCorrupt with the open-problem dialog, and not even the first file is
  // written.
  EXPECT_EQ(install(), err::DataFileCorrupt);
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{composeDataFileOpenProblem(packageState().dataFileTempPath,
                                                                                err::DataFileCorrupt)}));
  EXPECT_EQ(scratch::listFiles(installFolder()), std::vector<std::string>{});
}

struct ChunkChecksumCase {
  const char* name;
  bool compress;
  // The recorded CRC-32 sits 4 bytes into the chunk header.
  std::uint32_t delta;  // added to the recorded CRC-32
  InstallError expected;
};

const ChunkChecksumCase kChunkChecksums[] = {
    {"PlainMatches", false, 0, 0},
    {"CompressedMatches", true, 0, 0},
    {"PlainDiffers", false, 1, err::ChecksumMismatch},
    {"CompressedDiffers", true, 1, err::ChecksumMismatch},
};

class ChunkChecksums : public DataFileTest, public testing::WithParamInterface<ChunkChecksumCase> {};

TEST_P(ChunkChecksums, AreCheckedAfterWriting) {
  const ChunkChecksumCase& c = GetParam();
  const Bytes movie = sampleBytes(4000, 8);
  BuiltDataFile data = buildDataFile({{"first.txt", bytesOf("kept"), false, false, true},
                                      {"sub\\main.swf", movie, c.compress, false, true}});
  // Rewrites the CRC of the second chunk to the movie's CRC plus delta; delta 0 leaves it correct.
  put32(data.bytes, data.chunkOffsets[1] + 4, static_cast<std::int32_t>(crcOf(movie) + c.delta));
  useDataFile(data.bytes);
  EXPECT_EQ(install(), c.expected);
  EXPECT_EQ(scratch::readFile(installFolder() + "first.txt"), "kept");
  if (c.expected == 0) {
    EXPECT_TRUE(dialogs::shown().empty());
    EXPECT_EQ(scratch::readFile(installFolder() + "sub\\main.swf"), text(movie));
  } else {
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{
                                 composeFileErrorMessage(err::ChecksumMismatch, installFolder() + "sub\\main.swf")}));
    EXPECT_FALSE(scratch::fileExists(installFolder() + "sub\\main.swf"));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ChunkChecksums, testing::ValuesIn(kChunkChecksums), CaseName());

TEST_F(DataFileTest, AnExpansionStopsAtTheSizeTheChunkClaims) {
  BuiltDataFile data = buildDataFile({{"main.swf", sampleBytes(50000), true}});
  // A chunk of 50000 bytes claiming 1000 gives SizeMismatch with no dialog, and the partial file
  // is removed.
  put32(data.bytes, data.chunkOffsets[0] + 8, 1000);  // expanded size
  useDataFile(data.bytes);
  EXPECT_EQ(install(), err::SizeMismatch);
  EXPECT_FALSE(scratch::fileExists(installFolder() + "main.swf"));
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(DataFileTest, MemoryThatIsNotThereIsOutOfMemory) {
  useDataFile(buildDataFile({{"plain.txt", sampleBytes(200000)}, {"main.swf", sampleBytes(5000), true}}).bytes);
  ASSERT_EQ(openDataFile(packageState().dataFileTempPath, true), 0);
  // Allocations above 100 bytes fail, so the 200000-byte plain copy and the compressed entry's
  // stored bytes both fail.
  setAllocationHookForTests([](std::size_t n) -> void* { return n > 100 ? nullptr : std::malloc(n); });
  const InstallError plain = expandDataFileEntry(installFolder(), 1);       // the copy block
  const InstallError compressed = expandDataFileEntry(installFolder(), 2);  // the stored bytes
  // Reset right after the two calls so nothing else allocates under the hook.
  setAllocationHookForTests(nullptr);
  EXPECT_EQ(plain, err::OutOfMemory);
  EXPECT_EQ(compressed, err::OutOfMemory);
  // Neither failure leaves a file or shows a dialog.
  EXPECT_EQ(scratch::listFiles(installFolder()), std::vector<std::string>{});
  EXPECT_TRUE(dialogs::shown().empty());
}

struct DamagedChunkCase {
  const char* name;
  std::size_t field;  // offset in the chunk header
  std::int32_t value;
  InstallError expected;
  bool readProblem;  // shown with the read-problem box
};

// The content "movie" is 5 bytes, so 6 is one too many and gives ReadShort; a negative plain size
// and a compressed stored size of 0 give OutOfMemory with no dialog.
const DamagedChunkCase kDamagedChunks[] = {
    {"PlainSizeBeyondTheFile", 8, 0x7FFFFFF0, err::ReadShort, true},
    {"PlainSizeOneTooMany", 8, 6, err::ReadShort, true},
    {"PlainSizeNegative", 8, -5, err::OutOfMemory, false},
    {"CompressedStoredSizeBeyondTheFile", 12, 0x7FFFFFF0, err::ReadShort, true},
    {"CompressedStoredSizeZero", 12, 0, err::OutOfMemory, false},
};

class DamagedChunks : public DataFileTest, public testing::WithParamInterface<DamagedChunkCase> {};

TEST_P(DamagedChunks, Case) {
  const DamagedChunkCase& c = GetParam();
  // Offset 12 is the stored size, which these cases damage only in a compressed chunk.
  const bool compressed = c.field == 12;
  BuiltDataFile data = buildDataFile({{"main.swf", bytesOf("movie"), compressed}});
  put32(data.bytes, data.chunkOffsets[0] + c.field, c.value);
  useDataFile(data.bytes);
  EXPECT_EQ(install(), c.expected);
  const std::vector<std::string> expected =
      c.readProblem ? std::vector<std::string>{kReadProblem + systemErrorText(c.expected)} : std::vector<std::string>{};
  EXPECT_EQ(dialogTexts(), expected);
  EXPECT_FALSE(scratch::fileExists(installFolder() + "main.swf"));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedChunks, testing::ValuesIn(kDamagedChunks), CaseName());

TEST_F(DataFileTest, AChunkBeyondTheFileIsAReadProblem) {
  BuiltDataFile data = buildDataFile({{"main.swf", bytesOf("movie")}});
  // Offset 260 of the first entry record is its chunk offset; 0x01000000, 16 MB, lies beyond the
  // file and gives ReadBeyondEnd.
  put32(data.bytes, kSaverSettingsSize + 260, 0x01000000);  // chunk offset
  useDataFile(data.bytes);
  EXPECT_EQ(install(), err::ReadBeyondEnd);
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{kReadProblem + systemErrorText(err::ReadBeyondEnd)}));
}

TEST_F(DataFileTest, ATargetThatCannotBeCreated) {
  // A folder stands where the files should go.
  scratch::makeFolder(installFolder() + "plain.txt");
  scratch::makeFolder(installFolder() + "packed.txt");
  useDataFile(buildDataFile({{"plain.txt", bytesOf("plain")}}).bytes);
  EXPECT_EQ(install(), ERROR_ACCESS_DENIED);
  // A plain entry reports the failure with the read-problem text, a compressed one with the file
  // error naming the target.
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{kReadProblem + systemErrorText(ERROR_ACCESS_DENIED)}));
  // The failed expansion leaves the data file open, so it is closed first; otherwise the next open
  // would find it already in use.
  closeDataFile();
  dialogs::reset();
  useDataFile(buildDataFile({{"packed.txt", sampleBytes(3000), true}}).bytes);
  EXPECT_EQ(install(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{composeFileErrorMessage(ERROR_ACCESS_DENIED,
                                                                             installFolder() + "packed.txt")}));
}

TEST_F(DataFileTest, ADirectoryCutShortIsAnOpenProblem) {
  Bytes bytes = buildDataFile({{"main.swf", bytesOf("movie")}, {"second.txt", bytesOf("x")}}).bytes;
  // Settings, one whole entry and 10 bytes of the second: the second entry record is cut short.
  bytes.resize(kSaverSettingsSize + kDataFileEntrySize + 10);
  useDataFile(bytes);
  EXPECT_EQ(expandDataFile(), err::ReadBeyondEnd);
  // The open-problem text ends with the error's value, 100 for ReadBeyondEnd, and the file stays
  // open.
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{
                               "Problem opening screen saver data file.\r\n\r\nFile: " +
                               packageState().dataFileTempPath + "\r\n\r\n100"}));
  EXPECT_TRUE(dataFileOpen());
}

TEST_F(DataFileTest, SettingsThatCannotBeReadAreReportedNamingTheFile) {
  const std::string& path = packageState().dataFileTempPath;
  scratch::removeAll(path);
  EXPECT_EQ(readSaverSettings(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(openDataFile(path, false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(openDataFile(path, true), ERROR_FILE_NOT_FOUND);
  // 100 zero bytes are shorter than the settings, so both calls give ReadBeyondEnd.
  useDataFile(Bytes(100, 0));
  EXPECT_EQ(readSaverSettings(), err::ReadBeyondEnd);
  EXPECT_EQ(openDataFile(path, true), err::ReadBeyondEnd);
  EXPECT_FALSE(dataFileOpen());
  // Five failing calls show four dialogs, in this order; 2 is the value of ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{
                               composeFileErrorMessage(ERROR_FILE_NOT_FOUND, path),
                               "Problem opening screen saver data file.\r\n\r\nFile: " + path + "\r\n\r\n2",
                               composeFileErrorMessage(err::ReadBeyondEnd, path),
                               "Problem opening screen saver data file.\r\n\r\nFile: " + path + "\r\n\r\n100",
                           }));
  // The short file was not kept open.
  EXPECT_EQ(removeFile(path), 0);
}

TEST_F(DataFileTest, SaverDatThatCannotBeWritten) {
  useDataFile(buildDataFile({}).bytes);
  ASSERT_EQ(readSaverSettings(), 0);
  // Removing the install folder after the settings were read makes writing saver.dat fail with
  // ERROR_PATH_NOT_FOUND, reported with its full path.
  scratch::removeAll(installFolder());
  EXPECT_EQ(writeSaverSettings(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dialogTexts(), (std::vector<std::string>{
                               composeFileErrorMessage(ERROR_PATH_NOT_FOUND, installFolder() + "saver.dat")}));
}
}  // namespace
