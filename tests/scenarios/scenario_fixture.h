#pragma once
// What scenario programs share beyond the machine and the package: a saver
// name of their own, the dialogs and texts the user must see (composed here
// from the rules, not by the installer's own composers), and a fixture that
// takes the player, the display panel's turn and a clean machine for one
// package.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_machine.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_player.h"

namespace scenario {

// A saver name no other program of the prefix uses.
std::string uniqueName(const std::string& base);

// The system's 8.3 form of an existing path; "" when there is none.
std::string shortPathOf(const std::string& path);

// A catalogue text as the installer's string table holds it.
std::string catalogue(Text id);

// A message dialog as the user must see it.
struct ExpectedDialog {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};
ExpectedDialog errorDialog(std::string text);        // "Error", one "Abort" button
ExpectedDialog informationDialog(std::string text);  // "Information", "OK"
ExpectedDialog confirmOkCancel(std::string text);    // "Confirm", "OK" and "Cancel"
ExpectedDialog confirmYesNo(std::string text);       // "Confirm", "Yes" and "No"

// The installer's next dialog is checked against `expected` (title, text,
// buttons, an icon) and answered with `button` (the first one when empty).
// False when no dialog came.
bool answerExpected(Installer& run, const ExpectedDialog& expected, const std::string& button = "");

// A step's report about a file: "Installation Error: " and, by code, the
// privileges text (5), the cannot-be-replaced text (-38, no file), or
// "Problem with file" naming the file.
std::string fileReport(int code, const std::string& file);
// The start-up's verdict for a code without a text of its own.
std::string corruptedVerdict(int code);

inline constexpr const char* kComplete = "Screen Saver Installation and Setup Complete.";
inline constexpr const char* kAbortedCleaningUp = "Installation Aborted. Cleaning up files...";
inline constexpr const char* kPanelCommand = "rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,1";
std::string installFailed(int code);  // "Install failed. Error: <code>"

// One package on a clean machine. prepare() builds the package, then takes,
// in this order, the player (the stand-in of a major version registered, 0
// none), the display panel's turn and a machine without the saver, and puts
// the stand-in panel beside the installer. Everything is given back at the
// end.
class ScenarioTest : public testing::Test {
 protected:
  void prepare(const PackageSpec& spec, int playerMajor = 7);
  // The same for a manifest file as it stands (a sample's), its installer
  // named after the manifest.
  void prepareManifest(const std::string& manifest, int playerMajor = 7);

  // The machine holds exactly the installation: files byte for byte, the
  // system.ini setting (the module's short path), the uninstall entry with
  // `uninstallCommand` ("" for the module's long path + " /u") under
  // HKEY_LOCAL_MACHINE, and no working folder.
  void expectCompleteInstallation(const std::string& uninstallCommand = "");
  // Nothing of the saver and no working folder; system.ini as before.
  void expectNothingLeft();

  std::string caption() const { return "Install Screen Saver: " + expected_.saverName; }
  std::string modulePath() const { return systemFolder() + expected_.moduleName; }
  std::string installFolder() const { return systemFolder() + expected_.saverName + " dir\\"; }
  std::string panelLog() const;

  void TearDown() override;

 private:
  // What the built installer is to install; then the player, the panel's
  // turn and a clean machine for its saver, and the stand-in panel beside it.
  void takeMachine(int playerMajor);

 protected:
  std::unique_ptr<PlayerSetup> player_;
  std::unique_ptr<DisplayPanelTurn> panelTurn_;
  std::unique_ptr<CleanMachine> machine_;
  std::optional<std::string> settingBefore_;
  std::string installer_;
  std::string panelLog_;
  ExpectedInstall expected_;
};

}  // namespace scenario
