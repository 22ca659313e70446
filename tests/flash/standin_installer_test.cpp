// The stand-in player installer: started as the installer starts a carried
// player installer ("/Q", hidden), it installs and registers the control
// only after a pause, so that a caller's polling sees it missing first.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "activex_test_support.h"
#include "flash/activex_host.h"
#include "flash/player_control.h"

namespace {

using axtest::installedControlPath;
using axtest::removeInstalledControl;

// Compared without regard to case, so the same file spelled in different case still matches.
bool sameFile(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// The installed control is removed both before and after each test. TearDown then checks that
// neither the registration nor the file remains, so that later tests start with no installed
// player.
class StandinInstaller : public testing::Test {
 protected:
  void SetUp() override { removeInstalledControl(); }
  void TearDown() override {
    removeInstalledControl();
    EXPECT_TRUE(axtest::registeredPlayerPath().empty());
    EXPECT_EQ(GetFileAttributesA(installedControlPath().c_str()), INVALID_FILE_ATTRIBUTES);
  }
  axtest::PlayerClassTurn turn_;
  axtest::CallRecord record_;
};

// The command line quotes the installer's path and adds /Q, and the window is hidden, as the
// installer starts a carried player installer.
TEST_F(StandinInstaller, RegistersTheControlAfterAPause) {
  ASSERT_TRUE(axtest::registeredPlayerPath().empty());
  std::string commandLine = "\"" + axtest::standinInstallerPath(7) + "\" /Q";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));

  // Still missing while the installer pauses.
  {
    // Created right after CreateProcessA, while the installer is still pausing, so the class is
    // not yet registered.
    flash::AxControl early;
    EXPECT_EQ(early.createUnplaced(flash::kPlayerClassId), REGDB_E_CLASSNOTREG);
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  // exitCode starts at 1 so that a failed GetExitCodeProcess can't pass as a clean exit of 0.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(exitCode, 0u);

  const std::string installed = installedControlPath();
  EXPECT_TRUE(sameFile(axtest::registeredPlayerPath(), installed)) << axtest::registeredPlayerPath();
  {
    flash::AxControl control;
    ASSERT_EQ(control.createUnplaced(flash::kPlayerClassId), S_OK);
    flash::AxValue version;
    ASSERT_EQ(control.call(flash::kFlashVersionMethod, {}, &version), S_OK);
    long value = 0;
    ASSERT_TRUE(version.toLong(value));
    EXPECT_EQ(value >> 16, 7);
  }
  // The first line shows the arguments and the show state the installer received (SW_HIDE). The
  // second gives the path it installed to.
  const auto lines = record_.linesStartingWith({"Installer", "Installed"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Installer /Q show=" + std::to_string(SW_HIDE));
  EXPECT_TRUE(sameFile(lines[1], "Installed " + installed)) << lines[1];
}

}  // namespace
