// The start-up end to end: the verdicts that end it before the window
// shows (a cut installer, an empty picture slot, no usable Flash Player,
// Windows NT 4.0 for a player 8 package), the carried player installer run
// for an outdated player, and the installation under each Windows version
// Wine can report (its uninstall command, the control-panel question).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install_error.h"
#include "package/package_format.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

// --- Verdicts ---------------------------------------------------------------

// The player's control files an update removes first.
std::string oldControlFile(const char* name) { return systemFolder() + "Macromed\\Flash\\" + name; }

void removeOldControlFolder() {
  for (const char* name : {"Flash.ocx", "swflash.ocx"}) scratch::removeAll(oldControlFile(name));
  RemoveDirectoryA((systemFolder() + "Macromed\\Flash").c_str());
  RemoveDirectoryA((systemFolder() + "Macromed").c_str());
}

void plantOldControlFile() {
  scratch::makeFolder(systemFolder() + "Macromed");
  scratch::makeFolder(systemFolder() + "Macromed\\Flash");
  scratch::writeFile(oldControlFile("swflash.ocx"), std::string("old player control"));
}

struct VerdictCase {
  const char* name;
  int player;           // the registered stand-in's major version, 0 none
  const char* windows;  // the version Wine reports, "" the prefix's own
  void (*shape)(PackageSpec& spec);
  void (*damage)(const std::string& installer);
  std::vector<ExpectedDialog> (*dialogs)();
  const char* arguments;
  // A quiet start-up that ends with a verdict exits with its code, so that
  // whoever runs it unattended learns of the failure; otherwise 0.
  InstallError exitCode;
};

void samePackage(PackageSpec&) {}
void requiresPlayer8(PackageSpec& spec) { spec.flashPlayer = "8 r22"; }
void modeZero(PackageSpec& spec) { spec.mode = "0"; }
void quietPackage(PackageSpec& spec) {
  spec.mode = "quiet";
  spec.picture = "";
}

// The package ends within its directory: the header cannot be read whole.
void cutInsideTheDirectory(const std::string& installer) {
  const std::string bytes = scratch::readFile(installer);
  scratch::writeFile(installer, bytes.substr(0, packageOffset + kPackageDirectorySize / 2));
}

void emptyPictureSlot(const std::string& installer) {
  editDirectory(installer, [](PackageDirectory& d) { setEntryName(d.entries[Slot::Picture], ""); });
}

std::vector<ExpectedDialog> cutReports() {
  const std::string copy = scratch::tempBase() + "KRX1\\temp.dat";
  return {errorDialog(fileReport(err::HeaderReadShort, copy)), errorDialog(corruptedVerdict(err::HeaderReadShort))};
}
std::vector<ExpectedDialog> emptySlotVerdict() { return {errorDialog(corruptedVerdict(err::EmptySlot))}; }
std::vector<ExpectedDialog> playerVerdict() {
  return {informationDialog(catalogue(Text::FlashPlayerRequired) + catalogue(Text::FlashPlayerRequiredTail))};
}
std::vector<ExpectedDialog> ntVerdict() {
  return {errorDialog("This screen saver is not compatible with Windows NT.")};
}

const VerdictCase kVerdicts[] = {
    {"CutInstaller_ReportsTheCopyThenTheVerdict", 7, "", samePackage, cutInsideTheDirectory, cutReports, "", 0},
    {"EmptyPictureSlotInModeZero", 7, "", modeZero, emptyPictureSlot, emptySlotVerdict, "", 0},
    // Twenty probes of 500 ms find nothing: about 10 s, the one slow case.
    {"NoPlayerAndNoneCarried", 0, "", samePackage, nullptr, playerVerdict, "", 0},
    {"OutdatedPlayerAndNoneCarried_OldControlStays", 6, "", samePackage, nullptr, playerVerdict, "", 0},
    {"WindowsNT4_PackageRequiringPlayer8", 8, "nt40", requiresPlayer8, nullptr, ntVerdict, "", 0},
    {"QuietSwitch_WindowsNT4_VerdictIsTheExitCode", 8, "nt40", requiresPlayer8, nullptr, ntVerdict, "/q",
     err::NotForWindowsNT},
    {"QuietPackage_OutdatedPlayer_VerdictIsTheExitCode", 6, "", quietPackage, nullptr, playerVerdict, "",
     err::PlayerRequired},
};

class StartupVerdict : public ScenarioTest, public testing::WithParamInterface<VerdictCase> {
 protected:
  void TearDown() override {
    removeOldControlFolder();
    ScenarioTest::TearDown();
  }
};

// Each verdict comes before the installer window was ever on screen, and
// the program ends without installing anything or leaving its working
// folder.
TEST_P(StartupVerdict, EndsWithItsMessagesAndLeavesNothing) {
  const VerdictCase& c = GetParam();
  PackageSpec spec = packageNamed(uniqueName("Scn Verdict"));
  c.shape(spec);
  prepare(spec, c.player);
  if (c.damage != nullptr) c.damage(installer_);
  plantOldControlFile();

  Installer run(installer_, underWindows(c.windows, c.arguments));
  for (const ExpectedDialog& dialog : c.dialogs()) {
    EXPECT_EQ(run.window(caption(), 0), nullptr) << "the installer window never shows";
    ASSERT_TRUE(answerExpected(run, dialog));
  }
  EXPECT_EQ(run.exitCode(), static_cast<DWORD>(c.exitCode));
  EXPECT_FALSE(run.dialog(0).has_value());
  expectNothingLeft();
  EXPECT_TRUE(scratch::fileExists(oldControlFile("swflash.ocx")))
      << "a package that cannot install a player leaves the old one alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupVerdict, testing::ValuesIn(kVerdicts), CaseName());

// --- The carried player installer ---------------------------------------------

struct CarriedInstallerCase {
  const char* name;
  int player;  // the registered stand-in's major version
  bool runs;   // the carried installer is run
};

const CarriedInstallerCase kCarriedInstallers[] = {
    {"OutdatedPlayer6_InstallerRunsAndTheStartUpGoesOn", 6, true},
    {"CurrentPlayer7_InstallerOnlyExtracted", 7, false},
};

class CarriedPlayerInstaller : public ScenarioTest, public testing::WithParamInterface<CarriedInstallerCase> {
 protected:
  void SetUp() override {
    removeOldControlFolder();
    scratch::removeAll(standinLog_);
    SetEnvironmentVariableA("SAVER_STANDIN_LOG", standinLog_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("SAVER_STANDIN_LOG", nullptr);
    // The stand-in installer registered its control; the player goes first.
    player_.reset();
    removeOldControlFolder();
    ScenarioTest::TearDown();
  }

  std::string standinLog_ = workFolder() + "standin.log";
};

TEST_P(CarriedPlayerInstaller, RunsOnlyForAnOutdatedPlayer) {
  const CarriedInstallerCase& c = GetParam();
  PackageSpec spec = packageNamed(uniqueName("Scn Player"));
  spec.flashInstaller = paths::standinInstaller(7);
  prepare(spec, c.player);
  plantOldControlFile();

  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr) << "the start-up goes on to the ready window";
  const std::string log = scratch::readFile(standinLog_);
  const std::string installed = oldControlFile("Flash.ocx");
  if (c.runs) {
    // Started hidden with "/Q", and waited for: its control is in place
    // before the window is ready.
    EXPECT_NE(log.find("Installer /Q show=0\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Installed "), std::string::npos) << log;
    EXPECT_EQ(scratch::readFile(installed), scratch::readFile(paths::standinPlayer(7)));
    EXPECT_EQ(registeredPlayerPath(), installed);
    EXPECT_FALSE(scratch::fileExists(oldControlFile("swflash.ocx"))) << "the update removes the old control first";
  } else {
    EXPECT_EQ(log.find("Installer "), std::string::npos) << log;
    EXPECT_FALSE(scratch::fileExists(installed));
    EXPECT_TRUE(scratch::fileExists(oldControlFile("swflash.ocx")));
  }
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
}

INSTANTIATE_TEST_SUITE_P(Cases, CarriedPlayerInstaller, testing::ValuesIn(kCarriedInstallers), CaseName());

// --- Windows versions -----------------------------------------------------------

struct WindowsCase {
  const char* name;
  const char* windows;      // as Wine's per-program setting names it
  const char* flashPlayer;  // the package's requirement
  int player;               // the registered stand-in
  bool shortCommand;        // the uninstall command in the module's 8.3 form
  const char* panelAnswer;  // the answer to the control-panel question
};

// 7 and 10 are not in the design's table of versions (version code -1):
// nothing refuses them, and they install as 2000 and XP do. Wine runs
// programs with an administrator's rights, so the uninstall key lands under
// HKEY_LOCAL_MACHINE there too.
const WindowsCase kWindows[] = {
    {"Windows95_ShortUninstallCommand", "win95", "7 r19", 7, true, "No"},
    {"Windows98_ShortUninstallCommand", "win98", "8 r22", 8, true, "Yes"},
    {"WindowsME_ShortUninstallCommand", "winme", "8 r22", 8, true, "No"},
    {"WindowsNT4_PackageRequiringPlayer7", "nt40", "7 r19", 7, false, "No"},
    {"Windows2000", "win2k", "8 r22", 8, false, "No"},
    {"WindowsXP", "winxp", "8 r22", 8, false, "Yes"},
    {"Windows7_HigherPlayerAccepted", "win7", "8 r22", 9, false, "No"},
    {"Windows10", "win10", "8 r22", 8, false, "Yes"},
};

class WindowsVersion : public ScenarioTest, public testing::WithParamInterface<WindowsCase> {};

// Interactive: ready, Install, the completion screen with the question,
// its answer; then the machine.
TEST_P(WindowsVersion, InstallsWithItsUninstallCommand) {
  const WindowsCase& c = GetParam();
  PackageSpec spec = packageNamed(uniqueName("Scn Windows"));
  spec.flashPlayer = c.flashPlayer;
  spec.displayPanel = true;
  prepare(spec, c.player);

  Installer run(installer_, underWindows(c.windows));
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  // The completion screen stands while the question is up.
  ASSERT_TRUE(run.dialog().has_value());
  EXPECT_EQ(controlText(window, "labCopying"), kComplete);
  ASSERT_TRUE(answerExpected(run, confirmYesNo(catalogue(Text::OpenControlPanelQuestion)), c.panelAnswer));
  EXPECT_EQ(run.exitCode(), 0u);

  const std::string longCommand = modulePath() + " /u";
  const std::string shortCommand = shortPathOf(modulePath()) + " /u";
  ASSERT_NE(shortCommand, longCommand) << "the saver's name has blanks: its 8.3 form differs";
  expectCompleteInstallation(c.shortCommand ? shortCommand : longCommand);
  const bool opened = panelLog().find(kPanelCommand) != std::string::npos;
  EXPECT_EQ(opened, std::string(c.panelAnswer) == "Yes") << panelLog();
}

INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersion, testing::ValuesIn(kWindows), CaseName());

}  // namespace
