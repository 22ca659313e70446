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

std::string installedControlPath() {
  char folder[MAX_PATH];
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder, n) + "\\Macromed\\Flash\\Flash.ocx";
}

bool sameFile(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Unregisters and removes what the installer put into the system folder,
// so that the prefix holds no player afterwards.
void removeInstalledControl() {
  const std::string path = installedControlPath();
  if (HMODULE control = LoadLibraryA(path.c_str())) {
    using Unregister = HRESULT(WINAPI*)();
    if (auto unregister =
            reinterpret_cast<Unregister>(reinterpret_cast<void*>(GetProcAddress(control, "DllUnregisterServer")))) {
      unregister();
    }
    FreeLibrary(control);
  }
  CoFreeUnusedLibraries();
  DeleteFileA(path.c_str());
  const std::string flash = path.substr(0, path.find_last_of('\\'));
  RemoveDirectoryA(flash.c_str());
  RemoveDirectoryA(flash.substr(0, flash.find_last_of('\\')).c_str());
}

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
    flash::AxControl early;
    EXPECT_EQ(early.createUnplaced(flash::kPlayerClassId), REGDB_E_CLASSNOTREG);
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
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
  const auto lines = record_.linesStartingWith({"Installer", "Installed"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Installer /Q show=" + std::to_string(SW_HIDE));
  EXPECT_TRUE(sameFile(lines[1], "Installed " + installed)) << lines[1];
}

}  // namespace
