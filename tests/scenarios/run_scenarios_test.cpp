// The installation run end to end: the ways out of the ready window and
// the close box during a run; runs that fail on a machine that refuses
// something (a busy module, a module that cannot be written, system.ini
// held by another program, the uninstall key refused under both roots) and
// the way out afterwards; quiet runs and the display panel, the arguments
// that are not the quiet switch, and the read-me in quiet mode.
//
// The faults come from what Wine honours for a program running with an
// administrator's rights (file permissions and read-only folders it does
// not): a file held open without sharing by a helper process (file_locker),
// a folder standing where the module is to be written (creating it is
// refused with 5, access denied, as a locked-down system folder refuses a
// limited account), and registry keys whose access list grants nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/install_error.h"
#include "package/package_format.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/held_file.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

const char* const kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class RunScenario : public ScenarioTest {
 protected:
  // The failed window: its status, the install button disabled and the
  // cancel button the way out, which ends the program.
  void expectFailedWindowLeftByCancel(HWND window, const std::string& status) {
    EXPECT_EQ(controlText(window, "labCopying"), status);
    EXPECT_FALSE(IsWindowEnabled(uidriver::findControl(window, "installBtn")));
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
    EXPECT_EQ(run_->exitCode(), 0u);
    EXPECT_FALSE(run_->dialog(0).has_value());
  }

  // Starts the installer and waits for its ready window.
  HWND startReady(const StartOptions& options = {}) {
    run_ = std::make_unique<Installer>(installer_, options);
    return run_->waitUntilReady(caption());
  }

  // Where the package's first support library is written.
  std::string supportLibraryPath() const {
    return expected_.systemFiles.count("saver1.dll") != 0 ? systemFolder() + "saver1.dll"
                                                          : installFolder() + "saver1.dll";
  }

  // saver1.dll expands to one byte less than its directory says (-13).
  void damageSupportLibrary() {
    editDirectory(installer_, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  }

  std::unique_ptr<Installer> run_;
};

// --- Leaving the ready window, and the close box during a run -----------------

struct LeaveCase {
  const char* name;
  bool closeBox;  // the window's close box, else the Cancel button
};

const LeaveCase kLeaves[] = {{"CancelButton", false}, {"CloseBox", true}};

class LeaveReadyWindow : public RunScenario, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveReadyWindow, EndsTheProgramWithNothingInstalled) {
  prepare(packageNamed(uniqueName("Scn Leave")));
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  if (GetParam().closeBox) {
    uidriver::closeWindow(window);
  } else {
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
  }
  EXPECT_EQ(run_->exitCode(), 0u);
  EXPECT_FALSE(run_->dialog(0).has_value());
  expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveReadyWindow, testing::ValuesIn(kLeaves), CaseName());

TEST_F(RunScenario, CloseBoxDuringARunDoesNothing) {
  PackageSpec spec = packageNamed(uniqueName("Scn Close Run"));
  spec.displayPanel = true;
  prepare(spec);
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  // Each entry's progress step pauses 100 ms: the close lands in one.
  ASSERT_TRUE(waitForText(window, "labCopying", "Writing screen saver files..."));
  uidriver::closeWindow(window);
  // The run went on to its completion screen and question.
  ASSERT_TRUE(run_->dialog().has_value());
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(controlText(window, "labCopying"), kComplete);
  ASSERT_TRUE(answerExpected(*run_, confirmYesNo(catalogue(Text::OpenControlPanelQuestion)), "No"));
  EXPECT_EQ(run_->exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_EQ(panelLog(), "");
}

// --- Runs that fail, and the way out ------------------------------------------

// The earlier module is busy: held open without sharing by another
// program, or running (a saver shown in the control panel's preview).
// The overwrite is agreed to, the module cannot be replaced (-38); its own
// status and report, and the clean-up leaves the busy module as it was and
// puts the earlier folder back.
struct BusyCase {
  const char* name;
  bool running;
};

class BusyModule : public RunScenario, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyModule, CannotBeReplaced) {
  const BusyCase& c = GetParam();
  prepare(packageNamed(uniqueName(std::string("Scn Busy ") + c.name)));
  std::string earlier = plantEarlierCopy(systemFolder(), expected_.saverName);
  if (c.running) {
    // The earlier module is a program that runs while the installer does.
    earlier = scratch::readFile(heldFileHelperPath());
    scratch::writeFile(modulePath(), earlier);
  }
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  {
    // Running, it holds a file of its own elsewhere.
    const std::string other = workFolder() + "held by the module.txt";
    if (c.running) scratch::writeFile(other, "");
    std::unique_ptr<HeldFile> busy =
        c.running ? std::make_unique<HeldFile>(other, modulePath()) : std::make_unique<HeldFile>(modulePath());
    ASSERT_TRUE(busy->held());
    ASSERT_TRUE(uidriver::clickButton(window, "Install"));
    ASSERT_TRUE(
        answerExpected(*run_, confirmOkCancel(expected_.saverName + " screen saver already exists. Overwrite?"), "OK"));
    // The status is set before the report comes.
    ASSERT_TRUE(run_->dialog().has_value());
    EXPECT_EQ(controlText(window, "labCopying"), "Installation Aborted: Screen saver cannot be replaced.");
    ASSERT_TRUE(answerExpected(*run_, errorDialog(fileReport(err::SaverBusy, "-38"))));
    EXPECT_FALSE(run_->dialog(500).has_value()) << "one report only";
  }
  expectFailedWindowLeftByCancel(window, "Installation Aborted: Screen saver cannot be replaced.");
  EXPECT_EQ(scratch::readFile(modulePath()), earlier);
  EXPECT_EQ(readTree(installFolder()), (FileTree{{"old.txt", "earlier"}}));
  EXPECT_EQ(uninstallEntry(expected_.saverName).root, nullptr);
  EXPECT_EQ(activeSaverSetting(), settingBefore_);
  EXPECT_TRUE(workingFolders().empty());
}

const BusyCase kBusyCases[] = {{"Held", false}, {"Running", true}};
INSTANTIATE_TEST_SUITE_P(Modules, BusyModule, testing::ValuesIn(kBusyCases), CaseName());

// A folder where the module is to be written: creating the file is refused
// with 5. The extraction's report names the module, the completion adds the
// privileges status and its own report; what was written is removed.
TEST_F(RunScenario, ModuleRefusedWithAccessDenied) {
  prepare(packageNamed(uniqueName("Scn Denied")));
  scratch::makeFolder(modulePath());
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(answerExpected(*run_, errorDialog(fileReport(5, modulePath()))));
  ASSERT_TRUE(run_->dialog().has_value());
  EXPECT_EQ(controlText(window, "labCopying"), "Installation Aborted: Insufficient user account privileges.");
  ASSERT_TRUE(answerExpected(*run_, errorDialog(fileReport(5, "5"))));
  expectFailedWindowLeftByCancel(window, "Installation Aborted: Insufficient user account privileges.");
  EXPECT_FALSE(scratch::fileExists(modulePath()));
  expectNothingLeft();
}

// The same quietly: the step's report still shows, the completion's does
// not, and 5 is the exit code.
TEST_F(RunScenario, ModuleRefusedQuietlyIsTheExitCode) {
  prepare(packageNamed(uniqueName("Scn Denied Quiet")));
  scratch::makeFolder(modulePath());
  Installer run(installer_, withArguments("/q"));
  ASSERT_TRUE(answerExpected(run, errorDialog(fileReport(5, modulePath()))));
  EXPECT_EQ(run.exitCode(), 5u);
  EXPECT_FALSE(run.dialog(0).has_value());
  expectNothingLeft();
}

// system.ini held by another program: the setting cannot be written (32,
// a sharing violation), the rest of the run goes on and the status shows
// the code, without a report of its own; then the run is undone like any
// failed one: its files and uninstall entry go, the setting is as before.
TEST_F(RunScenario, SystemIniNotWritableUndoesTheRunAndShowsTheCode) {
  prepare(packageNamed(uniqueName("Scn Ini")));
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  {
    HeldFile busy(windowsFolder() + "system.ini");
    ASSERT_TRUE(busy.held());
    ASSERT_TRUE(uidriver::clickButton(window, "Install"));
    ASSERT_TRUE(waitForText(window, "labCopying", installFailed(ERROR_SHARING_VIOLATION)));
  }
  EXPECT_FALSE(run_->dialog(0).has_value()) << "no report for this step";
  expectFailedWindowLeftByCancel(window, installFailed(ERROR_SHARING_VIOLATION));
  expectNothingLeft();
}

// An uninstall key that exists with an access list granting nothing: the
// installer can neither open nor create it. Given back with every right
// when the object goes (the machine's clean-up then deletes it).
class RefusedKey {
 public:
  RefusedKey(HKEY root, const std::string& saverName) : root_(root), path_(kUninstallKeys + saverName) {
    HKEY key = nullptr;
    ok_ = RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
    if (!ok_) return;
    ACL empty;
    InitializeAcl(&empty, sizeof empty, ACL_REVISION);
    ok_ = setAccess(key, &empty);
    RegCloseKey(key);
    HKEY probe = nullptr;
    ok_ = ok_ && RegOpenKeyExA(root_, path_.c_str(), 0, KEY_ALL_ACCESS, &probe) == ERROR_ACCESS_DENIED;
  }
  ~RefusedKey() { valueCount(); }
  RefusedKey(const RefusedKey&) = delete;
  RefusedKey& operator=(const RefusedKey&) = delete;

  bool ok() const { return ok_; }

  // Gives every right back and counts the key's values.
  DWORD valueCount() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, path_.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return 0;
    setAccess(key, nullptr);
    RegCloseKey(key);
    DWORD values = 0;
    if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values;
  }

 private:
  // A null list grants everyone everything.
  static bool setAccess(HKEY key, ACL* list) {
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
    return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  }

  HKEY root_;
  std::string path_;
  bool ok_ = false;
};

TEST_F(RunScenario, UninstallKeyRefusedUnderBothRootsStillSucceeds) {
  prepare(packageNamed(uniqueName("Scn Key")));
  RefusedKey machine(HKEY_LOCAL_MACHINE, expected_.saverName);
  RefusedKey user(HKEY_CURRENT_USER, expected_.saverName);
  ASSERT_TRUE(machine.ok() && user.ok()) << "Wine refuses keys by their access list";
  HWND window = startReady();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  EXPECT_EQ(run_->exitCode(), 0u);
  EXPECT_FALSE(run_->dialog(0).has_value());
  expectInstalled(expected_);
  EXPECT_EQ(activeSaverSetting(), shortPathOf(modulePath()));
  EXPECT_TRUE(workingFolders().empty());
  EXPECT_EQ(machine.valueCount(), 0u);
  EXPECT_EQ(user.valueCount(), 0u);
}

// --- Quiet runs -------------------------------------------------------------------

// Earlier copies in the system and the Windows folder go without a question.
TEST_F(RunScenario, QuietRunReplacesAnEarlierCopySilently) {
  prepare(packageNamed(uniqueName("Scn Quiet Earlier")));
  plantEarlierCopy(systemFolder(), expected_.saverName);
  plantEarlierCopy(windowsFolder(), expected_.saverName);
  Installer run(installer_, withArguments("/q"));
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_FALSE(run.dialog(0).has_value());
  expectCompleteInstallation();
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + expected_.saverName + ".scr"));
  EXPECT_FALSE(scratch::folderExists(windowsFolder() + expected_.saverName + " dir"));
}

struct QuietPanelCase {
  const char* name;
  const char* arguments;
  bool panelOpened;
};

// A package whose mode is quiet opens the panel without asking, also after a
// failure; started with "/q" it never does.
const QuietPanelCase kQuietPanels[] = {
    {"QuietPackage_PanelOpenedAfterAFailure", "", true},
    {"QuietPackageWithSwitch_PanelNeverOpened", "/q", false},
};

class QuietFailure : public RunScenario, public testing::WithParamInterface<QuietPanelCase> {};

TEST_P(QuietFailure, IsTheExitCodeAndThePanelFollowsTheMode) {
  PackageSpec spec = packageNamed(uniqueName("Scn Quiet Panel"));
  spec.mode = "quiet";
  spec.picture = "";
  spec.displayPanel = true;
  prepare(spec);
  damageSupportLibrary();
  Installer run(installer_, withArguments(GetParam().arguments));
  ASSERT_TRUE(answerExpected(run, errorDialog(fileReport(err::SizeMismatch, supportLibraryPath()))));
  EXPECT_EQ(run.exitCode(), static_cast<DWORD>(err::SizeMismatch));
  EXPECT_FALSE(run.dialog(0).has_value());
  EXPECT_EQ(panelLog().find(kPanelCommand) != std::string::npos, GetParam().panelOpened) << panelLog();
  expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietFailure, testing::ValuesIn(kQuietPanels), CaseName());

// Only "/q" in some letter case is the quiet switch.
struct NotQuietCase {
  const char* name;
  const char* arguments;
};

const NotQuietCase kNotQuiet[] = {{"Dash", "-q"}, {"LongerWord", "/quiet"}};

class NotQuiet : public RunScenario, public testing::WithParamInterface<NotQuietCase> {};

TEST_P(NotQuiet, ShowsTheReadyWindow) {
  prepare(packageNamed(uniqueName("Scn Not Quiet")));
  HWND window = startReady(withArguments(GetParam().arguments));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
  EXPECT_EQ(run_->exitCode(), 0u);
  expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Arguments, NotQuiet, testing::ValuesIn(kNotQuiet), CaseName());

struct QuietReadMeCase {
  const char* name;
  const char* mode;
  const char* arguments;
};

const QuietReadMeCase kQuietReadMes[] = {
    {"QuietPackage", "quiet", ""},
    {"PicturePackageWithSwitch", "bitmap", "/q"},
};

class QuietReadMe : public RunScenario, public testing::WithParamInterface<QuietReadMeCase> {};

// The read-me is opened by the shell in quiet mode too; the licence was
// never shown, so it is not installed.
TEST_P(QuietReadMe, IsOpenedAndTheLicenceNotInstalled) {
  const QuietReadMeCase& c = GetParam();
  ReadMeViewer viewer;
  PackageSpec spec = packageNamed(uniqueName("Scn Quiet ReadMe"));
  spec.mode = c.mode;
  if (spec.mode == "quiet") spec.picture = "";
  spec.license = "picture/license.txt";
  spec.readme = viewer.document();
  prepare(spec);
  Installer run(installer_, withArguments(c.arguments));
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_FALSE(run.dialog(0).has_value());
  ASSERT_EQ(expected_.installFolder.erase("license.txt"), 1u);
  expectCompleteInstallation();
  EXPECT_EQ(viewer.opened(5000), scratch::readFile(installFolder() + "readme.scnreadme"));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietReadMe, testing::ValuesIn(kQuietReadMes), CaseName());

}  // namespace
