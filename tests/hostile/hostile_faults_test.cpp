// Faults of the machine met by the real installer under Wine: an earlier
// copy whose files are read-only, a TEMP that is missing, a file or a folder
// nothing can be made in, a disk that fills while an entry is written, and
// HKEY_LOCAL_MACHINE refusing the uninstall key. Each run ends with its code
// and leaves nothing half-installed: a failure leaves the drive as it was
// (no working folder either), a run that succeeds leaves the whole saver.
// The faults the scenarios already hold (a busy module, a module refused
// with 5, system.ini held, the key refused under both roots) are not
// repeated here.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/install_error.h"
#include "tests/hostile/drive_snapshot.h"
#include "tests/hostile/hostile_run.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

// TEMP for the installers this program starts, put back at the end.
class TempFor {
 public:
  explicit TempFor(const std::string& folder) {
    SetEnvironmentVariableA("TEMP", folder.empty() ? nullptr : folder.c_str());
  }
  ~TempFor() {
    std::string own = scratch::tempBase();
    own.pop_back();
    SetEnvironmentVariableA("TEMP", own.c_str());
  }
  TempFor(const TempFor&) = delete;
  TempFor& operator=(const TempFor&) = delete;
};

class HostileFaults : public ScenarioTest {
 protected:
  hostile::RunOutcome runQuietly() { return hostile::runAnsweringDialogs(installer_, "/q"); }
};

// --- Read-only files --------------------------------------------------------------

struct ReadOnlyCase {
  const char* name;
  bool windowsFolder;  // the earlier copy in the Windows folder, else the system folder
};

const ReadOnlyCase kReadOnly[] = {{"InTheSystemFolder", false}, {"InTheWindowsFolder", true}};

class ReadOnlyEarlierCopy : public HostileFaults, public testing::WithParamInterface<ReadOnlyCase> {};

// The module, a file of the saver's folder and the folder itself read-only:
// the earlier copy goes all the same and the new one is installed whole.
TEST_P(ReadOnlyEarlierCopy, IsReplacedByTheWholeSaver) {
  prepare(packageNamed(uniqueName("Hst ReadOnly")));
  const std::string folder = GetParam().windowsFolder ? windowsFolder() : systemFolder();
  plantEarlierCopy(folder, expected_.saverName);
  const std::string own = folder + expected_.saverName + " dir";
  for (const std::string& path : {folder + expected_.saverName + ".scr", own + "\\old.txt", own}) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), scratch::attributes(path) | FILE_ATTRIBUTE_READONLY)) << path;
  }
  const hostile::RunOutcome run = runQuietly();
  ASSERT_TRUE(run.exitCode.has_value());
  EXPECT_EQ(*run.exitCode, 0u) << hostile::dialogTexts(run);
  EXPECT_TRUE(run.dialogs.empty()) << hostile::dialogTexts(run);
  expectCompleteInstallation();
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + expected_.saverName + ".scr"));
  EXPECT_FALSE(scratch::folderExists(windowsFolder() + expected_.saverName + " dir"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyEarlierCopy, testing::ValuesIn(kReadOnly), CaseName());

// --- TEMP -------------------------------------------------------------------------

enum class Made { Nothing, File, Folder };

struct TempCase {
  const char* name;
  std::string temp;  // below the private TEMP; "Z:" paths as they are
  Made made;         // what is made there first
  int code;
};

const TempCase kTemps[] = {
    {"Missing", "missing\\deeper", Made::Nothing, ERROR_PATH_NOT_FOUND},
    {"AFile", "a file", Made::File, ERROR_PATH_NOT_FOUND},
    // A folder of the host's where nothing may be made, whoever asks.
    {"NotWritable", "Z:\\sys", Made::Nothing, ERROR_ACCESS_DENIED},
    // So deep that the compressor library's path in the working folder
    // would not fit: its name is refused before anything is written.
    {"TooDeep", std::string(210, 'd'), Made::Folder, err::UnsafePackageName},
};

class TempFault : public HostileFaults, public testing::WithParamInterface<TempCase> {};

// The start-up's verdict is the quiet exit code; no working folder is made
// anywhere, and the drive is as before.
TEST_P(TempFault, EndsWithTheVerdictAndMakesNoFolder) {
  const TempCase& c = GetParam();
  prepare(packageNamed(uniqueName("Hst Temp")));
  const std::string temp = c.temp[1] == ':' ? c.temp : scratch::tempBase() + c.temp;
  if (c.made == Made::File) scratch::writeFile(temp, "not a folder");
  if (c.made == Made::Folder) scratch::makeFolder(temp);
  const hostile::DriveSnapshot before = hostile::snapshotNow();
  hostile::RunOutcome run;
  {
    TempFor changed(temp);
    run = runQuietly();
  }
  ASSERT_TRUE(run.exitCode.has_value());
  EXPECT_EQ(static_cast<int>(*run.exitCode), c.code) << hostile::dialogTexts(run);
  EXPECT_TRUE(hostile::anyDialogContains(run, corruptedVerdict(c.code))) << hostile::dialogTexts(run);
  hostile::expectOnlyChanges(before, hostile::snapshotNow(), {}, "after the verdict");
  EXPECT_FALSE(scratch::folderExists(temp + "\\KRX1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TempFault, testing::ValuesIn(kTemps), CaseName());

// Interactively the same verdict ends the program with 0.
TEST_F(HostileFaults, MissingTempInteractivelyShowsTheVerdict) {
  prepare(packageNamed(uniqueName("Hst Temp Shown")));
  const hostile::DriveSnapshot before = hostile::snapshotNow();
  hostile::RunOutcome run;
  {
    TempFor changed(scratch::tempBase() + "missing");
    run = hostile::runAnsweringDialogs(installer_, "");
  }
  ASSERT_TRUE(run.exitCode.has_value());
  EXPECT_EQ(*run.exitCode, 0u);
  ASSERT_EQ(run.dialogs.size(), 1u) << hostile::dialogTexts(run);
  EXPECT_EQ(run.dialogs[0].text, corruptedVerdict(ERROR_PATH_NOT_FOUND));
  hostile::expectOnlyChanges(before, hostile::snapshotNow(), {}, "after the verdict");
}

// --- A disk that fills ------------------------------------------------------------

std::uint64_t freeBytes(const std::string& folder) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExA(folder.c_str(), &available, &total, &free)) return 0;
  return available.QuadPart;
}

std::uint64_t pages(std::uint64_t bytes) { return (bytes + 4095) / 4096 * 4096; }

// The installer's TEMP on a small file system, filled beforehand so that
// the start-up's files fit (its copy of itself, the compressor library and
// the picture) and the data file, written there during the run, does not:
// the write comes up short (101, the file layer's code for it), the run
// reports the file and cleans up, and the working folder goes.
TEST_F(HostileFaults, DiskThatFillsDuringExtractionEndsWithItsCode) {
  const std::string drive = uidriver::windowsPath(SAVER_SMALL_DRIVE) + "\\";
  if (!scratch::fileExists(drive + "mounted")) GTEST_SKIP() << "no small file system at " << drive;
  // The data file carries a stored file of 48 KiB besides the usual ones.
  std::string big(48 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string bigFile = workFolder() + "big.bin";
  scratch::writeFile(bigFile, big);
  std::string tomlPath = bigFile;
  for (char& c : tomlPath) c = c == '\\' ? '/' : c;
  PackageSpec spec = packageNamed(uniqueName("Hst Disk Full"));
  spec.extraToml = "\n[[data.files]]\nname = \"big.bin\"\npath = \"" + tomlPath + "\"\ncompression = \"stored\"\n";
  prepare(spec);
  const std::string temp = drive + "temp";
  scratch::removeAll(temp);
  scratch::removeAll(drive + "filler");
  scratch::makeFolder(temp);

  const std::string bytes = scratch::readFile(installer_);
  const PackageDirectory directory = decodePackageDirectory(std::span<const std::uint8_t, kPackageDirectorySize>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()) + packageOffset, kPackageDirectorySize));
  const auto sizeOf = [&](int slot) { return static_cast<std::uint64_t>(directory.entries[slot].size); };
  const std::uint64_t startup = pages(bytes.size()) + pages(sizeOf(Slot::Compressor)) + pages(sizeOf(Slot::Picture));
  const std::uint64_t dataFile = sizeOf(Slot::DataFile);
  ASSERT_GE(dataFile, 3u * 4096) << "the data file must take several pages";
  const std::uint64_t room = startup + pages(dataFile / 2);
  const std::uint64_t free = freeBytes(drive);
  ASSERT_GT(free, room);
  {
    const std::string chunk(65536, '\0');
    std::string filler;
    std::uint64_t left = free - room;
    HANDLE file = CreateFileA((drive + "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    while (left > 0) {
      const DWORD n = static_cast<DWORD>(left < chunk.size() ? left : chunk.size());
      DWORD written = 0;
      if (!WriteFile(file, chunk.data(), n, &written, nullptr) || written == 0) break;
      left -= written;
    }
    CloseHandle(file);
  }

  const hostile::DriveSnapshot before = hostile::snapshotNow();
  hostile::RunOutcome run;
  {
    TempFor changed(temp);
    run = runQuietly();
  }
  const std::uint64_t freeAfter = freeBytes(drive);
  scratch::removeAll(drive + "filler");
  ASSERT_TRUE(run.exitCode.has_value());
  EXPECT_EQ(static_cast<int>(*run.exitCode), err::DiskWriteError) << hostile::dialogTexts(run);
  EXPECT_TRUE(hostile::anyDialogContains(run, entryNameOf(directory.entries[Slot::DataFile])))
      << hostile::dialogTexts(run);
  hostile::expectOnlyChanges(before, hostile::snapshotNow(), {}, "after the disk filled");
  expectNothingLeft();
  EXPECT_TRUE(scratch::listFiles(temp).empty());
  EXPECT_FALSE(scratch::folderExists(temp + "\\KRX1"));
  EXPECT_EQ(freeAfter, room) << "what the run wrote on the small drive is gone";
  scratch::removeAll(temp);
}

// --- The uninstall key ------------------------------------------------------------

// An uninstall key under HKEY_LOCAL_MACHINE that grants nothing: the entry
// goes under HKEY_CURRENT_USER and the rest of the saver is installed.
TEST_F(HostileFaults, MachineKeyRefusedPutsTheEntryUnderTheUser) {
  prepare(packageNamed(uniqueName("Hst Machine Key")));
  const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + expected_.saverName;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ACL empty;
  InitializeAcl(&empty, sizeof empty, ACL_REVISION);
  SECURITY_DESCRIPTOR refusing;
  InitializeSecurityDescriptor(&refusing, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&refusing, TRUE, &empty, FALSE);
  ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &refusing), ERROR_SUCCESS);
  RegCloseKey(key);

  const hostile::RunOutcome run = runQuietly();

  // Every right back, so that the machine's clean-up can delete the key.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
  SECURITY_DESCRIPTOR granting;
  InitializeSecurityDescriptor(&granting, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&granting, TRUE, nullptr, FALSE);
  RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &granting);
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());

  ASSERT_TRUE(run.exitCode.has_value());
  EXPECT_EQ(*run.exitCode, 0u) << hostile::dialogTexts(run);
  expectInstalled(expected_);
  EXPECT_EQ(activeSaverSetting(), shortPathOf(modulePath()));
  const UninstallEntry entry = uninstallEntry(expected_.saverName);
  EXPECT_EQ(entry.root, HKEY_CURRENT_USER);
  EXPECT_EQ(entry.uninstallString, modulePath() + " /u");
  EXPECT_TRUE(workingFolders().empty());
}

}  // namespace
