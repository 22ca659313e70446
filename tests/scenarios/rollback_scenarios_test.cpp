// A run that fails, is cancelled or is ended by force leaves the machine as
// it found it: an earlier copy of the saver in the system folder and in the
// Windows folder, a support library of the system folder the run writes
// over, the system.ini setting, the uninstall key and the screen-saver
// switch come through byte for byte, and no backup, journal or working
// folder stays behind. A successful update replaces the earlier copy and
// leaves no backup either.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/install_error.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/case_name.h"
#include "tests/support/held_file.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

const char* const kUninstallRoot = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const kEarlierSetting = "C:\\WINDOWS\\SYSTEM32\\EARLIER.SCR";
const char* const kSupportLibrary = "saver1.dll";

// Every value of a key, "name=type:data" each; empty when there is no key.
std::vector<std::string> keyValues(HKEY root, const std::string& key) {
  std::vector<std::string> values;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    char name[256];
    BYTE data[1024];
    DWORD nameLength = sizeof name;
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(opened, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    values.push_back(std::string(name, nameLength) + "=" + std::to_string(type) + ":" +
                     std::string(reinterpret_cast<char*>(data), size));
  }
  RegCloseKey(opened);
  return values;
}

void setValue(HKEY key, const char* name, const std::string& value) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

bool screenSaverActive() {
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  return active != FALSE;
}

void setScreenSaverActive(bool active) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, active ? TRUE : FALSE, nullptr, 0);
}

// Files whose names start with `prefix` and hold a backup's or the
// journal's ".rollback" (with or without a number).
std::vector<std::string> rollbackFiles(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + prefix + "*.rollback*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    found.push_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return found;
}

// The part of the machine an earlier installation of the saver owns.
struct Earlier {
  std::string systemModule;
  FileTree systemFolderFiles;
  std::string windowsModule;
  FileTree windowsFolderFiles;
  std::string supportLibrary;
  std::optional<std::string> setting;
  std::vector<std::string> machineKey;
  std::vector<std::string> userKey;
  bool switchedOn = false;

  static Earlier read(const std::string& saverName) {
    const std::string key = kUninstallRoot + saverName;
    return {scratch::readFile(systemFolder() + saverName + ".scr"),
            readTree(systemFolder() + saverName + " dir\\"),
            scratch::readFile(windowsFolder() + saverName + ".scr"),
            readTree(windowsFolder() + saverName + " dir\\"),
            scratch::readFile(systemFolder() + kSupportLibrary),
            activeSaverSetting(),
            keyValues(HKEY_LOCAL_MACHINE, key),
            keyValues(HKEY_CURRENT_USER, key),
            screenSaverActive()};
  }
};

void expectSame(const Earlier& now, const Earlier& before) {
  EXPECT_EQ(now.systemModule, before.systemModule) << "the module in the system folder";
  EXPECT_EQ(now.systemFolderFiles, before.systemFolderFiles) << "the saver's folder in the system folder";
  EXPECT_EQ(now.windowsModule, before.windowsModule) << "the module in the Windows folder";
  EXPECT_EQ(now.windowsFolderFiles, before.windowsFolderFiles) << "the saver's folder in the Windows folder";
  EXPECT_TRUE(now.supportLibrary == before.supportLibrary) << "the support library in the system folder";
  EXPECT_EQ(now.setting, before.setting) << "system.ini";
  EXPECT_EQ(now.machineKey, before.machineKey) << "the uninstall key under HKEY_LOCAL_MACHINE";
  EXPECT_EQ(now.userKey, before.userKey) << "the uninstall key under HKEY_CURRENT_USER";
  EXPECT_EQ(now.switchedOn, before.switchedOn) << "the screen-saver switch";
}

// The package's first support library goes to the system folder, where a
// library of the same name may belong to something else.
void supportLibraryToSystemFolder(const std::string& installer) {
  editDirectory(installer, [](PackageDirectory& d) { d.entries[Slot::Support1].kind = EntryKind::Library; });
}

// An earlier installation of the saver on the machine (both folders, an
// earlier support library in the system folder, the setting, a key with a
// value of its own, the switch off), and a package of the same name.
class RollbackScenario : public ScenarioTest {
 protected:
  void prepareEarlier(const PackageSpec& spec) {
    prepare(spec);
    name_ = spec.name;
    supportLibraryToSystemFolder(installer_);
    expected_ = expectedInstall(installer_);
    ASSERT_EQ(expected_.systemFiles.count(kSupportLibrary), 1u) << "the package writes a library over";
    supportBefore_ = scratch::fileExists(systemFolder() + kSupportLibrary)
                         ? std::optional<std::string>(scratch::readFile(systemFolder() + kSupportLibrary))
                         : std::nullopt;
    scratch::writeFile(systemFolder() + kSupportLibrary, "earlier library");
    plantEarlierCopy(systemFolder(), name_);
    plantEarlierCopy(windowsFolder(), name_);
    WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", kEarlierSetting, "system.ini");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kUninstallRoot + name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    setValue(key, "DisplayName", "Earlier " + name_);
    setValue(key, "UninstallString", "C:\\EARLIER.SCR /u");
    setValue(key, "Publisher", "someone");
    RegCloseKey(key);
    switchWas_ = screenSaverActive();
    setScreenSaverActive(false);
    earlier_ = Earlier::read(name_);
  }

  // The overwrite question, answered OK.
  bool agreeToOverwrite(Installer& run) {
    return answerExpected(run, confirmOkCancel(name_ + " screen saver already exists. Overwrite?"), "OK");
  }

  // The machine as the earlier installation left it, and nothing of the
  // run behind: no backup, no journal, no working folder.
  void expectAsFound() {
    expectSame(Earlier::read(name_), earlier_);
    expectNothingLeftBehind();
  }

  void expectNothingLeftBehind() {
    EXPECT_EQ(rollbackFiles(systemFolder(), name_), std::vector<std::string>{});
    EXPECT_EQ(rollbackFiles(systemFolder(), kSupportLibrary), std::vector<std::string>{});
    EXPECT_EQ(rollbackFiles(windowsFolder(), name_), std::vector<std::string>{});
    EXPECT_EQ(workingFolders(), std::vector<std::string>{});
  }

  void TearDown() override {
    if (!name_.empty()) {
      for (const std::string& folder : {systemFolder(), windowsFolder()}) {
        for (const std::string& file : rollbackFiles(folder, name_)) scratch::removeAll(folder + file);
      }
      setScreenSaverActive(switchWas_);
      // The library is shared by every scenario's package: as it was.
      if (supportBefore_) {
        scratch::writeFile(systemFolder() + kSupportLibrary, *supportBefore_);
      } else {
        scratch::removeAll(systemFolder() + kSupportLibrary);
      }
    }
    ScenarioTest::TearDown();
  }

  std::string name_;
  Earlier earlier_;
  std::optional<std::string> supportBefore_;
  bool switchWas_ = false;
};

// A stored package whose data file's sound has one byte changed inside its
// chunk (the chunk's CRC-32 no longer matches); the data file's own entry
// claims no CRC-32, so the damage shows at the data-file step.
void damageDataFileChunk(const std::string& installer) {
  std::string bytes = scratch::readFile(installer);
  const std::string sound = scratch::readFile(paths::examples() + "\\common\\data\\sounds\\chime.wav");
  ASSERT_GT(sound.size(), 200u);
  const std::string needle = sound.substr(100, 64);
  const std::size_t at = bytes.find(needle);
  ASSERT_NE(at, std::string::npos) << "the sound is stored as it is";
  ASSERT_EQ(at, bytes.rfind(needle));
  bytes[at + 10] = static_cast<char>(bytes[at + 10] ^ 0x55);
  scratch::writeFile(installer, bytes);
  editDirectory(installer, [](PackageDirectory& d) { d.entries[Slot::DataFile].reserved = 0; });
}

// How a run is made to fail, and how it shows.
enum class Failure { LockedModule, DamagedChunk, DocumentMissing, SystemIniLocked, Cancel };

struct FailureCase {
  const char* name;
  Failure failure;
  std::string status;  // the status line of the failed window
  bool reportFollows;  // a report dialog to answer with "Abort"
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const FailureCase kFailures[] = {
    {"ExtractionMeetsALockedModule", Failure::LockedModule, "Installation Aborted: Screen saver cannot be replaced.",
     true},
    {"DataFileWithADamagedChunk", Failure::DamagedChunk, "Install failed. Error: -1005", true},
    {"DocumentsCopyFindsNoLicence", Failure::DocumentMissing, "Install failed. Error: -16", false},
    // Held open by another program: 32, the system's sharing violation.
    {"SystemIniCannotBeWritten", Failure::SystemIniLocked, "Install failed. Error: 32", false},
    {"CancelDuringTheExtraction", Failure::Cancel, "", false},
};

class RollbackFailure : public RollbackScenario, public testing::WithParamInterface<FailureCase> {};

TEST_P(RollbackFailure, LeavesTheMachineAsItFoundIt) {
  const FailureCase& c = GetParam();
  PackageSpec spec = packageNamed(uniqueName("Scn Rollback"));
  if (c.failure == Failure::DamagedChunk) spec.extraToml = "compression = \"stored\"\n";
  if (c.failure == Failure::DocumentMissing) spec.license = "picture/license.txt";
  prepareEarlier(spec);
  if (c.failure == Failure::DamagedChunk) damageDataFileChunk(installer_);

  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  std::unique_ptr<HeldFile> held;
  switch (c.failure) {
    case Failure::LockedModule:
      held = std::make_unique<HeldFile>(systemFolder() + name_ + ".scr");
      ASSERT_TRUE(held->held());
      break;
    case Failure::DocumentMissing:
      ASSERT_EQ(workingFolders().size(), 1u);
      ASSERT_TRUE(DeleteFileA((scratch::tempBase() + workingFolders()[0] + "\\license.txt").c_str()));
      break;
    case Failure::SystemIniLocked:
      held = std::make_unique<HeldFile>(windowsFolder() + "system.ini");
      ASSERT_TRUE(held->held());
      break;
    default:
      break;
  }

  ASSERT_TRUE(uidriver::clickButton(window, c.failure == Failure::DocumentMissing ? "Accept and Install" : "Install"));
  ASSERT_TRUE(agreeToOverwrite(run));
  if (c.failure == Failure::Cancel) {
    ASSERT_TRUE(waitForText(window, "labCopying", "Writing screen saver files..."));
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
    EXPECT_EQ(run.exitCode(), 0u);
  } else {
    if (c.reportFollows) {
      ASSERT_TRUE(run.answer("Abort").has_value());
    }
    EXPECT_TRUE(waitForText(window, "labCopying", c.status)) << controlText(window, "labCopying");
    // The failed window has only the way out; it takes the working folder.
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
    EXPECT_EQ(run.exitCode(), 0u);
  }
  held.reset();
  expectAsFound();
}

INSTANTIATE_TEST_SUITE_P(Runs, RollbackFailure, testing::ValuesIn(kFailures), CaseName());

// A TEMP on another drive than the saver: the backups go beside the
// earlier copy, under names no saver has, and go once the run succeeded.
TEST_F(RollbackScenario, SuccessfulUpdateReplacesTheEarlierCopyAndKeepsNoBackup) {
  prepareEarlier(packageNamed(uniqueName("Scn Update")));
  const std::string otherTemp = uidriver::windowsPath("/tmp/saver-rollback-" + std::to_string(GetCurrentProcessId()));
  scratch::removeAll(otherTemp);
  scratch::makeFolder(otherTemp);
  ASSERT_NE(otherTemp.substr(0, 2), systemFolder().substr(0, 2)) << "another drive";
  SetEnvironmentVariableA("TEMP", otherTemp.c_str());
  Installer run(installer_);
  SetEnvironmentVariableA("TEMP", scratch::tempBase().substr(0, scratch::tempBase().size() - 1).c_str());
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(agreeToOverwrite(run));
  EXPECT_EQ(run.exitCode(), 0u);

  expectInstalled(expected_);
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + name_ + ".scr"));
  EXPECT_FALSE(scratch::folderExists(windowsFolder() + name_ + " dir"));
  EXPECT_EQ(uninstallEntry(name_).displayName, name_ + " Screen Saver");
  EXPECT_NE(activeSaverSetting(), std::optional<std::string>(kEarlierSetting));
  EXPECT_TRUE(screenSaverActive());
  expectNothingLeftBehind();
  EXPECT_TRUE(scratch::listFiles(otherTemp).empty()) << "the working folder went";
  scratch::removeAll(otherTemp);
}

// The installer is ended by force while its extraction is under way (held
// at the report of a damaged entry): the earlier copy lies in a backup. The
// next run of an installer of the same saver puts it back before it starts,
// then installs over it.
TEST_F(RollbackScenario, AnInterruptedRunIsPutBackByTheNextRunWhichThenInstalls) {
  PackageSpec spec = packageNamed(uniqueName("Scn Interrupted"));
  prepareEarlier(spec);
  const std::string damaged = buildInstaller(spec, spec.name + " Damaged Setup.exe");
  ASSERT_FALSE(damaged.empty());
  supportLibraryToSystemFolder(damaged);
  editDirectory(damaged, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  {
    Installer killed(damaged);
    HWND window = killed.waitUntilReady(caption());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(uidriver::clickButton(window, "Install"));
    ASSERT_TRUE(agreeToOverwrite(killed));
    ASSERT_TRUE(killed.dialog().has_value()) << "the damaged entry's report, mid-extraction";
    // The earlier copy and library are aside, the journal names them.
    EXPECT_NE(scratch::readFile(systemFolder() + name_ + ".scr"), earlier_.systemModule);
    EXPECT_NE(scratch::readFile(systemFolder() + kSupportLibrary), earlier_.supportLibrary);
    EXPECT_FALSE(scratch::fileExists(windowsFolder() + name_ + ".scr"));
    EXPECT_EQ(rollbackFiles(systemFolder(), name_), std::vector<std::string>{name_ + ".rollback"});
  }  // ended by force here
  ASSERT_EQ(workingFolders().size(), 1u) << "the killed run's working folder stays behind";

  Installer next(installer_);
  HWND window = next.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  expectSame(Earlier::read(name_), earlier_);
  EXPECT_EQ(rollbackFiles(systemFolder(), name_), std::vector<std::string>{});
  EXPECT_EQ(workingFolders().size(), 1u) << "the killed run's working folder went, the new run's is there";

  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(agreeToOverwrite(next)) << "the earlier copy is there again";
  EXPECT_EQ(next.exitCode(), 0u);
  expectInstalled(expected_);
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + name_ + ".scr"));
  expectNothingLeftBehind();
}

}  // namespace
