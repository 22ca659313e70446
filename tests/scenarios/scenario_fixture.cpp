/*
 * Builds the texts and dialogs the scenarios expect and the fixture's setup and checks. prepare
 * and prepareManifest build an installer, then takeMachine reads what it should install and takes
 * the player, the display panel's turn and a clean machine, in that order, and records the
 * system.ini setting before the run. expectCompleteInstallation and expectNothingLeft compare the
 * machine with expected_ and settingBefore_. answerExpected answers the installer's next dialog
 * and then checks what it showed.
 */
#include "tests/scenarios/scenario_fixture.h"

#include <windows.h>

#include "tests/support/scratch.h"

namespace scenario {

// The process id keeps programs sharing the prefix apart, e.g. "Scn Leave" in process 1234 gives
// "Scn Leave 1234".
std::string uniqueName(const std::string& base) { return base + " " + std::to_string(GetCurrentProcessId()); }

std::string shortPathOf(const std::string& path) {
  char buffer[MAX_PATH];
  // On success n is the length without the terminator; a short buffer makes n the size needed (at
  // least MAX_PATH) and a failure makes it 0, and both give "".
  const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string catalogue(Text id) {
  const char* text = builtinCatalogueText(static_cast<std::uint16_t>(id));
  return text != nullptr ? text : "";
}

ExpectedDialog errorDialog(std::string text) { return {"Error", std::move(text), {"Abort"}}; }
ExpectedDialog informationDialog(std::string text) { return {"Information", std::move(text), {"OK"}}; }
ExpectedDialog confirmOkCancel(std::string text) { return {"Confirm", std::move(text), {"OK", "Cancel"}}; }
ExpectedDialog confirmYesNo(std::string text) { return {"Confirm", std::move(text), {"Yes", "No"}}; }

bool answerExpected(Installer& run, const ExpectedDialog& expected, const std::string& button) {
  // The dialog is answered before it is checked, so a mismatch still lets the run go on; with no
  // button the first expected one is pressed, e.g. "Abort" for errorDialog.
  const auto shown = run.answer(button.empty() ? expected.buttons.front() : button);
  if (!shown) {
    ADD_FAILURE() << "no dialog came; expected \"" << expected.text << "\"";
    return false;
  }
  // EXPECT, not ASSERT, so every mismatch is reported and true still comes back; false only when
  // no dialog came.
  EXPECT_EQ(shown->title, expected.title) << expected.text;
  EXPECT_EQ(shown->text, expected.text);
  EXPECT_EQ(shown->buttons, expected.buttons) << expected.text;
  EXPECT_TRUE(shown->hasIcon) << expected.text;
  return true;
}

std::string fileReport(int code, const std::string& file) {
  const std::string prefix = "Installation Error: ";
  // Code 5 is tested before -38, and -38 ignores the file; any other code, e.g. 13 with
  // "C:\a.dll", gives "Installation Error: C:\a.dll", two line breaks, "Problem with file
  // C:\a.dll. ".
  if (code == 5) return prefix + file + "\r\n\r\n" + catalogue(Text::InsufficientPrivileges);
  if (code == -38) return prefix + catalogue(Text::SaverCannotBeReplaced);
  return prefix + file + "\r\n\r\nProblem with file " + file + ". ";
}

std::string corruptedVerdict(int code) {
  return "Installer file is corrupted. Velmora Error: " + std::to_string(code) + ". ";
}

std::string installFailed(int code) { return "Install failed. Error: " + std::to_string(code); }

void ScenarioTest::prepare(const PackageSpec& spec, int playerMajor) {
  installer_ = buildInstaller(spec, spec.name + " Setup.exe");
  ASSERT_FALSE(installer_.empty());
  takeMachine(playerMajor);
}

void ScenarioTest::prepareManifest(const std::string& manifest, int playerMajor) {
  // With no backslash npos + 1 wraps to 0 and the whole name is kept;
  // "examples\movie\harbour-movie.toml" gives "harbour-movie Setup.exe".
  const std::size_t slash = manifest.find_last_of('\\') + 1;
  const std::string stem = manifest.substr(slash, manifest.find_last_of('.') - slash);
  installer_ = buildManifest(manifest, stem + " Setup.exe");
  ASSERT_FALSE(installer_.empty());
  takeMachine(playerMajor);
}

void ScenarioTest::takeMachine(int playerMajor) {
  // expected_ comes first because the clean machine is taken for its saver name, and the setting
  // is read only after that machine is taken.
  expected_ = expectedInstall(installer_);
  player_ = std::make_unique<PlayerSetup>(playerMajor);
  ASSERT_TRUE(player_->ok());
  panelTurn_ = std::make_unique<DisplayPanelTurn>();
  machine_ = std::make_unique<CleanMachine>(expected_.saverName);
  settingBefore_ = activeSaverSetting();
  panelLog_ = workFolder() + "panel.log";
  placePanelStandIn(installer_, panelLog_);
}

void ScenarioTest::expectCompleteInstallation(const std::string& uninstallCommand) {
  expectInstalled(expected_);
  EXPECT_EQ(activeSaverSetting(), shortPathOf(modulePath()));
  const UninstallEntry entry = uninstallEntry(expected_.saverName);
  EXPECT_EQ(entry.root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(entry.displayName, expected_.saverName + " Screen Saver");
  // An empty command means the module's long path followed by " /u".
  EXPECT_EQ(entry.uninstallString, uninstallCommand.empty() ? modulePath() + " /u" : uninstallCommand);
  EXPECT_TRUE(workingFolders().empty());
}

void ScenarioTest::expectNothingLeft() {
  expectNothingInstalled(expected_);
  EXPECT_EQ(activeSaverSetting(), settingBefore_);
  EXPECT_TRUE(workingFolders().empty());
}

std::string ScenarioTest::panelLog() const { return scratch::readFile(panelLog_); }

void ScenarioTest::TearDown() {
  // A stand-in panel that was opened goes away with its Cancel button.
  closeWindowsCaptioned("Display Properties", 0);
}

}  // namespace scenario
