// The installer installs: packages built from small manifests, started as a
// user would, driven through the UI driver, and the machine checked from
// outside afterwards (files byte for byte, system.ini, uninstall key, exit
// code, working folders).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/install_error.h"
#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_machine.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/scenarios/scenario_player.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

const char* const kComplete = "Screen Saver Installation and Setup Complete.";
const char* const kPanelQuestion =
    "The installation of the screen saver was successful.\r\n\r\nWould you like to open the screen saver control "
    "panel?";
const char* const kPanelCommand = "rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,1";

// A saver name no other program of the prefix uses.
std::string uniqueName(const std::string& base) { return base + " " + std::to_string(GetCurrentProcessId()); }

std::string systemShortPath(const std::string& path) {
  char buffer[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// What every scenario shares: the stand-in player 7 registered (so the
// start-up finds it without probing), the panel's turn, a clean machine for
// the saver, and its package.
class InstallScenario : public testing::Test {
 protected:
  void prepare(const PackageSpec& spec) {
    machine_ = std::make_unique<CleanMachine>(spec.name);
    installer_ = buildInstaller(spec, spec.name + " Setup.exe");
    ASSERT_FALSE(installer_.empty());
    expected_ = expectedInstall(installer_);
    panelLog_ = workFolder() + "panel.log";
    placePanelStandIn(installer_, panelLog_);
  }

  // The machine holds exactly the installation, and nothing is left over.
  void expectCompleteInstallation() {
    expectInstalled(expected_);
    const std::string module = systemFolder() + expected_.moduleName;
    EXPECT_EQ(activeSaverSetting(), systemShortPath(module));
    const UninstallEntry entry = uninstallEntry(expected_.saverName);
    EXPECT_NE(entry.root, nullptr);
    EXPECT_EQ(entry.displayName, expected_.saverName + " Screen Saver");
    EXPECT_EQ(entry.uninstallString, module + " /u");
    EXPECT_TRUE(workingFolders().empty());
  }

  std::string panelLog() const { return scratch::readFile(panelLog_); }

  std::string caption() const { return "Install Screen Saver: " + expected_.saverName; }

  void TearDown() override {
    // A stand-in panel that was opened goes away with its Cancel button.
    closeWindowsCaptioned("Display Properties", 0);
  }

  PlayerSetup player_{7};
  DisplayPanelTurn panelTurn_;
  std::unique_ptr<CleanMachine> machine_;
  std::string installer_;
  std::string panelLog_;
  ExpectedInstall expected_;
};

TEST_F(InstallScenario, LicencePackageInstallsAndTheControlPanelIsDeclined) {
  PackageSpec spec = packageNamed(uniqueName("Scn Licence"));
  ReadMeViewer viewer;
  spec.license = "picture/license.txt";
  spec.readme = viewer.document();
  spec.displayPanel = true;
  prepare(spec);
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(uidriver::isVisible(run.preparingWindow(0))) << "the preparing window hides when the window shows";

  ASSERT_TRUE(uidriver::clickButton(window, "Accept and Install"));
  const auto question = run.dialog();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(question->title, "Confirm");
  EXPECT_EQ(question->text, kPanelQuestion);
  EXPECT_EQ(question->buttons, (std::vector<std::string>{"Yes", "No"}));
  // The completion screen stands while the question is up.
  EXPECT_EQ(controlText(window, "labCopying"), kComplete);
  EXPECT_TRUE(uidriver::isVisible(uidriver::findControl(window, "doneBtn")));
  EXPECT_EQ(controlText(window, "doneBtn"), "Close");
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "installBtn")));
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "cancelBtn")));
  ASSERT_TRUE(run.answer("No").has_value());

  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_EQ(panelLog(), "") << "the panel was not to be opened";
  // The installed read-me was opened by the shell, in the user's viewer.
  EXPECT_EQ(viewer.opened(5000), scratch::readFile(systemFolder() + expected_.saverName + " dir\\readme.scnreadme"));
}

TEST_F(InstallScenario, PlainPackageInstallsAndOpensTheControlPanelOnYes) {
  PackageSpec spec = packageNamed(uniqueName("Scn Plain"));
  spec.displayPanel = true;
  prepare(spec);
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(run.answer("Yes").has_value());
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_NE(panelLog().find(kPanelCommand), std::string::npos) << panelLog();
}

TEST_F(InstallScenario, QuietSwitchInstallsWithoutAnyWindowAndNeverOpensThePanel) {
  PackageSpec spec = packageNamed(uniqueName("Scn Switch"));
  spec.displayPanel = true;
  prepare(spec);
  Installer run(installer_, withArguments("setup /Q"));
  // Until it ends, nothing of it comes on screen.
  bool shown = false;
  std::optional<DWORD> code;
  uidriver::waitUntil(
      [&] {
        HWND preparing = uidriver::findWindow(run.fileName(), run.id());
        if (preparing != nullptr && uidriver::windowGeometry(preparing).left != -3000) shown = true;
        if (uidriver::findWindow(caption(), run.id()) != nullptr) shown = true;
        return (code = run.exitCode(0)).has_value();
      },
      kWaitMs);
  EXPECT_FALSE(shown);
  EXPECT_EQ(code, 0u);
  expectCompleteInstallation();
  EXPECT_EQ(panelLog(), "");
}

TEST_F(InstallScenario, QuietPackageInstallsAndOpensThePanelWithoutAsking) {
  PackageSpec spec = packageNamed(uniqueName("Scn Quiet"));
  spec.mode = "quiet";
  spec.picture = "";
  spec.displayPanel = true;
  prepare(spec);
  Installer run(installer_);
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_NE(panelLog().find(kPanelCommand), std::string::npos) << panelLog();
}

TEST_F(InstallScenario, CancelDuringTheExtractionRemovesWhatWasWrittenAndEnds) {
  PackageSpec spec = packageNamed(uniqueName("Scn Cancel"));
  prepare(spec);
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  // Each entry's progress step pauses 100 ms: the click lands in one.
  ASSERT_TRUE(waitForText(window, "labCopying", "Writing screen saver files..."));
  ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
  EXPECT_EQ(run.exitCode(), 0u);
  expectNothingInstalled(expected_);
  EXPECT_TRUE(workingFolders().empty());
}

TEST_F(InstallScenario, WrongSizedEntryFailsReportsAndCleansUp) {
  PackageSpec spec = packageNamed(uniqueName("Scn Damaged"));
  prepare(spec);
  // saver1.dll expands to one byte less than its directory says.
  editDirectory(installer_, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  const auto report = run.answer("Abort");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->title, "Error");
  EXPECT_EQ(report->text.rfind("Installation Error: ", 0), 0u) << report->text;
  ASSERT_TRUE(waitForText(window, "labCopying", "Install failed. Error: -13"));
  expectNothingInstalled(expected_);
  // The failed window has only the way out.
  EXPECT_FALSE(IsWindowEnabled(uidriver::findControl(window, "installBtn")));
  ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_TRUE(workingFolders().empty());
}

TEST_F(InstallScenario, QuietFailureIsTheExitCode) {
  PackageSpec spec = packageNamed(uniqueName("Scn Quiet Fail"));
  prepare(spec);
  editDirectory(installer_, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  Installer run(installer_, withArguments("/q"));
  ASSERT_TRUE(run.answer("Abort").has_value()) << "the step's own report still shows";
  EXPECT_EQ(run.exitCode(), static_cast<DWORD>(err::SizeMismatch));
  expectNothingInstalled(expected_);
  EXPECT_TRUE(workingFolders().empty());
}

TEST_F(InstallScenario, EarlierCopyKeptOnCancelThenReplacedOnOk) {
  PackageSpec spec = packageNamed(uniqueName("Scn Earlier"));
  prepare(spec);
  const std::string earlier = plantEarlierCopy(systemFolder(), spec.name);
  plantEarlierCopy(windowsFolder(), spec.name);
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  const auto question = run.answer("Cancel");
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(question->title, "Confirm");
  EXPECT_EQ(question->text, spec.name + " screen saver already exists. Overwrite?");
  EXPECT_EQ(question->buttons, (std::vector<std::string>{"OK", "Cancel"}));
  // Back to ready, the earlier copy untouched.
  ASSERT_NE(run.waitUntilReady(caption()), nullptr);
  EXPECT_EQ(controlText(window, "labCopying"), "");
  EXPECT_EQ(scratch::readFile(systemFolder() + spec.name + ".scr"), earlier);
  EXPECT_TRUE(scratch::fileExists(windowsFolder() + spec.name + ".scr"));

  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(run.answer("OK").has_value());
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + spec.name + ".scr")) << "the copy in the Windows folder goes";
  EXPECT_FALSE(scratch::folderExists(windowsFolder() + spec.name + " dir"));
}

TEST_F(InstallScenario, MoviePackagePlaysInTheWindowAndInstalls) {
  PackageSpec spec = packageNamed(uniqueName("Scn Movie"));
  spec.mode = "movie";
  spec.picture = "movie/installer.swf";
  prepare(spec);
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  // The stand-in player's window inside the movie panel.
  HWND panel = uidriver::findControl(window, "moviePanel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(uidriver::waitUntil([&] { return GetWindow(panel, GW_CHILD) != nullptr; }));
  // What a person sees there is the movie (the stand-in paints its sky),
  // not the empty picture control beneath it.
  constexpr std::uint32_t kSky = 0x0b1a3a;
  std::uint32_t middle = 0;
  EXPECT_TRUE(uidriver::waitUntil([&] {
    const uidriver::Capture shown = uidriver::capture(panel);
    if (shown.width < 100 || shown.height < 100) return false;
    middle = shown.at(shown.width / 2, shown.height / 2);
    return middle == kSky;
  })) << std::hex << middle;
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
}

// A version 8 movie and player 7: the movie cannot play, so the
// installation runs at once, shown in the preparing window only.
TEST_F(InstallScenario, MovieThatCannotPlayInstallsAtOnceInThePreparingWindow) {
  PackageSpec spec = packageNamed(uniqueName("Scn Too New"));
  std::string movie = scratch::readFile(paths::examples() + "\\movie\\installer.swf");
  movie[3] = 8;
  spec.mode = "movie";
  spec.picture = workFolder() + "installer.swf";
  spec.displayPanel = true;
  scratch::writeFile(spec.picture, movie);
  prepare(spec);
  Installer run(installer_);
  HWND preparing = run.preparingWindow();
  ASSERT_NE(preparing, nullptr);
  HWND label = uidriver::findControl(preparing, "Label1");
  // The question holds the program once the installation is done.
  const auto question = run.dialog();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(question->text, kPanelQuestion);
  EXPECT_EQ(uidriver::text(label), "Installation Successful.");
  EXPECT_EQ(uidriver::text(preparing), caption()) << "the preparing window has the installer's caption";
  const HWND captioned = run.window(caption(), 0);
  EXPECT_TRUE(captioned == nullptr || captioned == preparing) << "the installer window never shows";
  ASSERT_TRUE(run.answer("No").has_value());
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
}

}  // namespace
