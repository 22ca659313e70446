// The preparing window of a started installer, looked at from outside
// through the UI driver while a dialog holds the start-up where the test
// wants it: off-screen through a quiet run, centred in an interactive one,
// and the program's end when it is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "core/install_error.h"
#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_machine.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/scenarios/scenario_player.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"

namespace {

using namespace scenario;

const char* const kPreparing = "Preparing installation...";

class PreparingWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { player_ = std::make_unique<PlayerSetup>(7); }
  static void TearDownTestSuite() { player_.reset(); }

  static std::unique_ptr<PlayerSetup> player_;
};

std::unique_ptr<PlayerSetup> PreparingWindow::player_;

void expectPreparingForm(HWND window, const std::string& fileName) {
  EXPECT_EQ(uidriver::text(window), fileName) << "captioned with the file's own name";
  EXPECT_EQ(uidriver::text(uidriver::findControl(window, "Label1")), kPreparing);
  const uidriver::Geometry client = uidriver::clientGeometry(window);
  EXPECT_EQ(client.width, 264);
  EXPECT_EQ(client.height, 91);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(PreparingWindow, StaysOffScreenThroughAQuietRun) {
  const std::string name = "Preparing Quiet " + std::to_string(GetCurrentProcessId());
  DisplayPanelTurn panelTurn;
  CleanMachine machine(name);
  const std::string installer = buildInstaller(packageNamed(name), name + " Setup.exe");
  ASSERT_FALSE(installer.empty());
  // The run stops at its report of an entry of the wrong size.
  editDirectory(installer, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  Installer run(installer, withArguments("/Q"));
  ASSERT_TRUE(run.dialog().has_value());
  HWND window = run.preparingWindow(0);
  ASSERT_NE(window, nullptr);
  expectPreparingForm(window, run.fileName());
  EXPECT_EQ(uidriver::ownerText(window), kPreparing) << "the taskbar text of a quiet run";
  const uidriver::Geometry outer = uidriver::windowGeometry(window);
  EXPECT_EQ(outer.left, -3000);
  EXPECT_EQ(outer.top, -3000);
  ASSERT_TRUE(run.answer("Abort").has_value());
  EXPECT_EQ(run.exitCode(), static_cast<DWORD>(err::SizeMismatch));
}

TEST_F(PreparingWindow, IsCentredDuringAnInteractiveStart) {
  const std::string name = "Preparing Centred";
  const std::string damaged = workFolder() + "damaged.bmp";
  scratch::writeFile(damaged, "BM not a picture");
  PackageSpec spec = packageNamed(name);
  spec.picture = damaged;
  Installer run(buildInstaller(spec, name + " Setup.exe"));
  // The picture's message comes while the start-up still runs.
  ASSERT_TRUE(run.dialog().has_value());
  HWND window = run.preparingWindow(0);
  ASSERT_NE(window, nullptr);
  expectPreparingForm(window, run.fileName());
  const uidriver::Geometry outer = uidriver::windowGeometry(window);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2);
  EXPECT_EQ(uidriver::ownerText(window), "Install Screen Saver: " + name) << "the caption is the title by now";
  ASSERT_TRUE(run.answer("Abort").has_value());
  HWND installer = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(installer, nullptr);
  EXPECT_FALSE(uidriver::isVisible(window)) << "hidden once the installer window shows";
  ASSERT_TRUE(uidriver::clickButton(installer, "Cancel"));
  EXPECT_EQ(run.exitCode(), 0u);
}

// The preparing window is the main window: closing it ends the program,
// and the working folder goes all the same.
TEST_F(PreparingWindow, ClosingItEndsTheProgramWithoutLeavingTheWorkingFolder) {
  const std::string name = "Preparing Closed";
  Installer run(buildInstaller(packageNamed(name), name + " Setup.exe"));
  ASSERT_NE(run.waitUntilReady("Install Screen Saver: " + name), nullptr);
  ASSERT_FALSE(workingFolders().empty());
  HWND preparing = uidriver::findWindow(run.fileName(), run.id());
  if (preparing == nullptr) {
    // Hidden windows are not found by caption: the installer's own.
    preparing = FindWindowA("SaverForm", run.fileName().c_str());
  }
  ASSERT_NE(preparing, nullptr);
  PostMessageA(preparing, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_TRUE(workingFolders().empty());
}

// A stub without a package: the header cannot be read from the copy.
TEST_F(PreparingWindow, InstallerWithoutPackageReportsTheCopyThenTheVerdict) {
  const std::string path = workFolder() + "Cut Setup.exe";
  ASSERT_TRUE(CopyFileA(paths::stub().c_str(), path.c_str(), FALSE));
  Installer run(path);
  const auto report = run.answer("Abort");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->title, "Error");
  EXPECT_EQ(report->text.rfind("Installation Error: ", 0), 0u) << report->text;
  EXPECT_NE(report->text.find("temp.dat"), std::string::npos) << report->text;
  HWND window = run.preparingWindow(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(uidriver::windowGeometry(window).left, -3000) << "the header was never read";
  const auto verdict = run.answer("Abort");
  ASSERT_TRUE(verdict.has_value());
  EXPECT_EQ(verdict->text, "Installer file is corrupted. Velmora Error: -31. ");
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_TRUE(workingFolders().empty());
}

}  // namespace
