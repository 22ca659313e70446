// The sample module's "/u" under Wine: what the installer put into the
// system goes (the folder, the uninstall key under either root, system.ini's
// entry only when it names this module, the module), a module that cannot
// be deleted is left for the next start of Windows as each family does it,
// and the question comes first unless "/q" is given.
#include <gtest/gtest.h>

#include <vector>

#include "core/install_error.h"
#include "tests/examples/installed_saver.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"
#include "tests/system/setup_support.h"

namespace {

using sample::InstalledSaver;

// This is the value system.ini's SCRNSAVE.EXE holds before the uninstall. It is this module by its
// 8.3 or full path, another saver, or no entry at all.
enum class Setting { ThisShort, ThisLong, Other, None };

struct UninstallCase {
  const char* name;
  HKEY root;
  Setting setting;
};

// The four rows cover both roots of the uninstall key and all four settings, one setting per row.
const UninstallCase kCases[] = {
    {"MachineKeyNamedShort", HKEY_LOCAL_MACHINE, Setting::ThisShort},
    {"UserKeyNamedLong", HKEY_CURRENT_USER, Setting::ThisLong},
    {"MachineKeyOtherSaverActive", HKEY_LOCAL_MACHINE, Setting::Other},
    {"UserKeyNoSaverActive", HKEY_CURRENT_USER, Setting::None},
};

const char* const kOtherSaver = "C:\\WINDOWS\\SYSTEM32\\OTHER~1.SCR";

// Returns the value to write for the case. None gives nullopt, which writeSetting turns into
// removing the entry.
std::optional<std::string> settingFor(const InstalledSaver& saver, Setting setting) {
  switch (setting) {
    case Setting::ThisShort:
      return saver.shortModulePath();
    case Setting::ThisLong:
      return saver.modulePath();
    case Setting::Other:
      return std::string(kOtherSaver);
    case Setting::None:
      break;
  }
  return std::nullopt;
}

// The system's list of files to delete at the next start (NT).
const char* const kSessionManager = "System\\CurrentControlSet\\Control\\Session Manager";

// Reads PendingFileRenameOperations in two calls, first for its size and then for its data.
// nullopt means the key could not be opened or the value is absent. restorePendingDeletions turns
// nullopt back into a deleted value.
std::optional<std::vector<char>> pendingDeletions() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD size = 0;
  std::optional<std::vector<char>> value;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    value.emplace(size);
    RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(value->data()),
                     &size);
  }
  RegCloseKey(key);
  return value;
}

// Writes the value back as REG_MULTI_SZ exactly as pendingDeletions read it, or deletes it when it
// was absent. Either way, any entries the uninstall added are dropped.
void restorePendingDeletions(const std::optional<std::vector<char>>& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  if (value) {
    RegSetValueExA(key, "PendingFileRenameOperations", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(value->data()),
                   static_cast<DWORD>(value->size()));
  } else {
    RegDeleteValueA(key, "PendingFileRenameOperations");
  }
  RegCloseKey(key);
}

// Lowers only the letters A to Z, which is enough to compare paths against registry and INI text
// whose case may differ. For example, "C:\\WINDOWS" becomes "c:\\windows".
std::string asciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The module is gone, or (its deletion refused or put off while it ran)
// left to the next start of Windows.
testing::AssertionResult goneOrPending(const std::string& path) {
  if (!scratch::fileExists(path)) return testing::AssertionSuccess();
  const auto list = pendingDeletions();
  // The multi-string value is searched as one flat string, embedded zeros included, for the
  // lowered path anywhere in it.
  if (list && asciiLower(std::string(list->begin(), list->end())).find(asciiLower(path)) != std::string::npos) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << path << " stays and is not to be deleted at the next start";
}

// A null string makes WritePrivateProfileStringA delete the [boot] SCRNSAVE.EXE entry instead of
// writing it.
void writeSetting(const std::optional<std::string>& value) {
  WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", value ? value->c_str() : nullptr, "system.ini");
}

// Members are built before the test body runs. The setting guard is declared first, so it exists
// before pending_ is read. TearDown restores the list even after an assertion ends the test early.
class SampleUninstall : public testing::TestWithParam<UninstallCase> {
 protected:
  void TearDown() override { restorePendingDeletions(pending_); }

  ActiveSaverSettingGuard setting_;
  std::optional<std::vector<char>> pending_ = pendingDeletions();
};

TEST_P(SampleUninstall, QuietRemovesWhatTheInstallerPutThere) {
  const UninstallCase& c = GetParam();
  InstalledSaver saver("Sample Uninstall");
  // The key is written under the case's root only, yet both roots are checked afterwards.
  saver.writeUninstallKey(c.root);
  writeSetting(settingFor(saver, c.setting));

  // run gives nullopt if the module did not end in time, and that fails this comparison.
  EXPECT_EQ(saver.run("/u /q"), 0u);
  EXPECT_FALSE(scratch::folderExists(saver.folder()));
  EXPECT_FALSE(saver.hasUninstallKey(HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(saver.hasUninstallKey(HKEY_CURRENT_USER));
  EXPECT_TRUE(goneOrPending(saver.modulePath()));
  // The entry must be removed only when it named this module, in either path form. Otherwise it
  // must stay as it was, which for None means still absent.
  const bool named = c.setting == Setting::ThisShort || c.setting == Setting::ThisLong;
  EXPECT_EQ(activeSaverSetting(), named ? std::nullopt : settingFor(saver, c.setting));
}

INSTANTIATE_TEST_SUITE_P(Entries, SampleUninstall, testing::ValuesIn(kCases), CaseName());

// Runs /u twice on one install. Answering No must keep the folder, the key and the setting and
// exit with err::UserAbort. Only the second run, answered Yes, removes them.
TEST(SampleUninstallQuestion, NoKeepsEverythingAndYesRemovesIt) {
  ActiveSaverSettingGuard setting;
  // This test has no fixture, so the list is captured here and written back at its end.
  const auto pending = pendingDeletions();
  InstalledSaver saver("Sample Question");
  saver.writeUninstallKey(HKEY_LOCAL_MACHINE);
  writeSetting(saver.shortModulePath());

  auto declined = saver.start("/u");
  ASSERT_TRUE(declined);
  const auto question = uidriver::answerDialog("No", uidriver::kDefaultTimeoutMs, declined->id());
  ASSERT_TRUE(question);
  // The question must quote the saver's name.
  EXPECT_NE(question->text.find("\"" + saver.name() + "\""), std::string::npos) << question->text;
  EXPECT_EQ(declined->waitForExit(), static_cast<DWORD>(err::UserAbort));
  EXPECT_TRUE(scratch::fileExists(saver.folder() + "night.swf"));
  EXPECT_TRUE(saver.hasUninstallKey(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(activeSaverSetting(), saver.shortModulePath());

  auto accepted = saver.start("/u");
  ASSERT_TRUE(accepted);
  ASSERT_TRUE(uidriver::answerDialog("Yes", uidriver::kDefaultTimeoutMs, accepted->id()));
  EXPECT_EQ(accepted->waitForExit(), 0u);
  EXPECT_FALSE(scratch::folderExists(saver.folder()));
  EXPECT_FALSE(saver.hasUninstallKey(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(activeSaverSetting(), std::nullopt);
  EXPECT_TRUE(goneOrPending(saver.modulePath()));
  restorePendingDeletions(pending);
}

// Windows keeps a running program's file open for reading only until it
// ends: it can be started again, not deleted. Wine does not, so the test
// holds the file that way.
class BusyAsARunningImage {
 public:
  // Opens with read access and read sharing only. While this object lives, any other open that
  // asks to write or delete the file is refused.
  explicit BusyAsARunningImage(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~BusyAsARunningImage() {
    // CreateFileA reports failure as INVALID_HANDLE_VALUE rather than null, so only an opened
    // handle is closed.
    if (held()) CloseHandle(file_);
  }
  BusyAsARunningImage(const BusyAsARunningImage&) = delete;
  BusyAsARunningImage& operator=(const BusyAsARunningImage&) = delete;
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

// "/u" while the saver runs full screen.
class RunningModule : public testing::Test {
 protected:
  void SetUp() override {
    // The key is written and the saver started full screen before each test. Waiting for its
    // window ensures the process is up before /u runs.
    saver_.writeUninstallKey(HKEY_LOCAL_MACHINE);
    running_ = saver_.start("/s");
    ASSERT_TRUE(running_);
    ASSERT_TRUE(uidriver::waitForWindow(saver_.name(), uidriver::kDefaultTimeoutMs, running_->id()));
  }

  InstalledSaver saver_{"Sample Running"};
  std::optional<uidriver::Process> running_;
};

TEST_F(RunningModule, OnNTIsLeftToTheSystemsListOfPendingDeletions) {
  // The list is read before and after the run, and the earlier value is written back before any
  // assertion. A failing check therefore still leaves the system's list as it was.
  const auto before = pendingDeletions();
  {
    // The file is held only around the uninstall run and is released at the closing brace, before
    // the checks.
    BusyAsARunningImage busy(saver_.modulePath());
    ASSERT_TRUE(busy.held());
    // With Wine reporting Windows XP, the undeletable module must be listed for deletion at the
    // next start, while the folder and the key are removed.
    EXPECT_EQ(saver_.run("/u /q", "winxp"), 0u);
  }
  const auto after = pendingDeletions();
  restorePendingDeletions(before);
  ASSERT_TRUE(after);
  const std::string list = asciiLower(std::string(after->begin(), after->end()));
  EXPECT_NE(list.find(asciiLower(saver_.modulePath())), std::string::npos);
  EXPECT_TRUE(scratch::fileExists(saver_.modulePath()));
  EXPECT_FALSE(scratch::folderExists(saver_.folder()));
  EXPECT_FALSE(saver_.hasUninstallKey(HKEY_LOCAL_MACHINE));
}

TEST_F(RunningModule, On98IsLeftToWininit) {
  char windows[MAX_PATH];
  // GetWindowsDirectoryA returns the length it copied, which bounds the directory name that
  // WININIT.INI is appended to.
  const std::string wininit = std::string(windows, GetWindowsDirectoryA(windows, sizeof windows)) + "\\WININIT.INI";
  // Whether the file existed decides how it is restored: its earlier text is written back, or the
  // file is removed.
  const bool existed = scratch::fileExists(wininit);
  const std::string before = scratch::readFile(wininit);
  const std::string shortPath = saver_.shortModulePath();
  {
    BusyAsARunningImage busy(saver_.modulePath());
    ASSERT_TRUE(busy.held());
    // With Wine reporting Windows 98, the module must write a [rename] section and a NUL= line
    // naming the short path, each ending in CRLF.
    EXPECT_EQ(saver_.run("/u /q", "win98"), 0u);
  }
  // The file is read and restored before any check, so a failing expectation does not leave the
  // test's line in it.
  const std::string after = scratch::readFile(wininit);
  if (existed) {
    scratch::writeFile(wininit, before);
  } else {
    scratch::removeAll(wininit);
  }
  EXPECT_NE(asciiLower(after).find("[rename]\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("NUL=" + shortPath + "\r\n"), std::string::npos) << after;
  EXPECT_TRUE(scratch::fileExists(saver_.modulePath()));
  EXPECT_FALSE(scratch::folderExists(saver_.folder()));
}

}  // namespace
