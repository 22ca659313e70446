// The installer installs: packages built from small manifests, started as a
// user would, driven through the UI driver, and the machine checked from
// outside afterwards (files byte for byte, system.ini, uninstall key, exit
// code, working folders).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/install_error.h"
#include "package/package_format.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

const char* const kPanelQuestion =
    "The installation of the screen saver was successful.\r\n\r\nWould you like to open the screen saver control "
    "panel?";

// The stand-in player 7 registered (so the start-up finds it without
// probing), the panel's turn, a clean machine for the saver, its package.
class InstallScenario : public ScenarioTest {};

// The position of the installer window's progress bar.
int progressOf(HWND window) {
  HWND bar = uidriver::findControl(window, "progressBar");
  DWORD_PTR position = 0;
  if (bar == nullptr || SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &position) == 0) return -1;
  return static_cast<int>(position);
}

// The sample movie as version 8, which player 7 cannot play, and the
// panel offered.
void makeMovieTooNew(PackageSpec& spec) {
  std::string movie = scratch::readFile(paths::examples() + "\\movie\\installer.swf");
  movie[3] = 8;
  spec.mode = "movie";
  spec.picture = workFolder() + "installer.swf";
  spec.displayPanel = true;
  scratch::writeFile(spec.picture, movie);
}

// A window's text as the system holds it, read without a message, so that
// it answers while the program is busy.
std::string heldText(HWND window) {
  char buffer[512];
  const int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// An open display control panel that holds the click on its Cancel button
// (dialog item 2) until released: a run's first step clicks it, and waits
// for the click, so the run stands still at its start for as long as the
// test likes. Its window lives on a thread of this program.
class HeldDisplayPanel {
 public:
  HeldDisplayPanel() : release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    created_ = created;
    thread_ = CreateThread(nullptr, 0, &HeldDisplayPanel::run, this, 0, nullptr);
    WaitForSingleObject(created, 10000);
    CloseHandle(created);
  }
  ~HeldDisplayPanel() {
    SetEvent(release_);
    if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(release_);
  }
  HeldDisplayPanel(const HeldDisplayPanel&) = delete;
  HeldDisplayPanel& operator=(const HeldDisplayPanel&) = delete;

  bool open() const { return window_ != nullptr && IsWindow(window_); }
  bool clicked() const { return clicked_ != 0; }
  void release() const { SetEvent(release_); }

 private:
  static constexpr int kCancelItem = 2;

  static LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HeldDisplayPanel*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COMMAND && LOWORD(wParam) == kCancelItem && self != nullptr) {
      InterlockedExchange(&self->clicked_, 1);
      // Bounded, so that a failing test cannot hang the installer for ever.
      WaitForSingleObject(self->release_, kWaitMs);
      DestroyWindow(window);
      return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
  }

  static DWORD WINAPI run(void* parameter) {
    auto* self = static_cast<HeldDisplayPanel*>(parameter);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = panelProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SaverHeldDisplayPanel";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA(windowClass.lpszClassName, "Display Properties", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    CreateWindowA("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 180, 120, 90, 28, window,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCancelItem)), windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    self->window_ = window;
    SetEvent(self->created_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    self->window_ = nullptr;
    return 0;
  }

  HANDLE release_;
  HANDLE created_ = nullptr;
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  LONG clicked_ = 0;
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
  // The bar steps once per entry (modules, saver file, data file, two
  // libraries) and once for the data's expansion, then fills; the
  // completion screen sets it back to 0.
  int highest = 0;
  uidriver::waitUntil([&] {
    highest = std::max(highest, progressOf(window));
    return run.dialog(0).has_value();
  });
  EXPECT_GE(highest, 6);
  EXPECT_EQ(progressOf(window), 0);
  EXPECT_EQ(controlText(window, "labCopying"), kComplete);
  ASSERT_TRUE(answerExpected(run, confirmYesNo(kPanelQuestion), "Yes"));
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

// The cancel lands while the module, the first entry, is written: the
// extraction stops after the entry in hand, the last library is never
// written, nothing after the extraction runs (system.ini keeps its
// setting), what was written goes, and the program ends.
TEST_F(InstallScenario, CancelDuringTheExtractionRemovesWhatWasWrittenAndEnds) {
  PackageSpec spec = packageNamed(uniqueName("Scn Cancel"));
  prepare(spec);
  const std::string lastEntry = installFolder() + "saver2.dll";
  ASSERT_EQ(expected_.installFolder.count("saver2.dll"), 1u) << "slot 10 goes into the saver's folder";
  Installer run(installer_);
  HWND window = run.waitUntilReady(caption());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  // Each entry's progress step pauses 100 ms: the click lands in the
  // module's, or one entry later at most.
  ASSERT_TRUE(uidriver::waitUntil([&] { return scratch::fileExists(modulePath()); }, kWaitMs));
  ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));

  bool aborted = false, barEmptied = false, lastWritten = false;
  std::optional<DWORD> code;
  uidriver::waitUntil(
      [&] {
        if (heldText(uidriver::findControl(window, "labCopying")) == kAbortedCleaningUp) {
          aborted = true;
          barEmptied = barEmptied || progressOf(window) == 0;
        }
        lastWritten = lastWritten || scratch::fileExists(lastEntry);
        return (code = run.exitCode(0)).has_value();
      },
      kWaitMs);
  EXPECT_TRUE(aborted) << "the status line showed the abort";
  EXPECT_TRUE(barEmptied) << "the progress bar went back to 0";
  EXPECT_FALSE(lastWritten) << "the extraction went on after the cancel";
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(run.dialog(0).has_value());
  expectNothingLeft();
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

// A "Display Properties" window that never answers its Cancel click (a
// hung panel, or another program's window of that title) holds the run's
// first step only for a bounded time: the installation goes on.
TEST_F(InstallScenario, HungDisplayPanelDoesNotHoldTheRun) {
  prepare(packageNamed(uniqueName("Scn Hung Panel")));
  HeldDisplayPanel panel;
  ASSERT_TRUE(panel.open());
  Installer run(installer_, withArguments("/q"));
  // Well before the panel would let go by itself (kWaitMs).
  EXPECT_EQ(run.exitCode(kWaitMs / 2), 0u);
  EXPECT_TRUE(panel.clicked());
  expectCompleteInstallation();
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
// installation runs at once, shown in the preparing window only: first
// "Installing Screen Saver...", then "Installation Successful.". An open
// display panel is closed by the run's first step, which waits for it: the
// panel holds the run there while the first text is read.
TEST_F(InstallScenario, MovieThatCannotPlayInstallsAtOnceInThePreparingWindow) {
  PackageSpec spec = packageNamed(uniqueName("Scn Too New"));
  makeMovieTooNew(spec);
  prepare(spec);
  HeldDisplayPanel panel;
  ASSERT_TRUE(panel.open());
  Installer run(installer_);
  HWND preparing = run.preparingWindow();
  ASSERT_NE(preparing, nullptr);
  HWND label = uidriver::findControl(preparing, "Label1");
  ASSERT_TRUE(uidriver::waitUntil([&] { return panel.clicked(); }, kWaitMs)) << "the open panel was not closed";
  EXPECT_EQ(heldText(label), "Installing Screen Saver...");
  EXPECT_EQ(heldText(preparing), caption()) << "the preparing window has the installer's caption";
  panel.release();

  // The question holds the program once the installation is done.
  ASSERT_TRUE(run.dialog().has_value());
  EXPECT_EQ(heldText(label), "Installation Successful.");
  EXPECT_FALSE(panel.open());
  ASSERT_TRUE(answerExpected(run, confirmYesNo(kPanelQuestion), "No"));
  const HWND captioned = run.window(caption(), 0);
  EXPECT_TRUE(captioned == nullptr || captioned == preparing) << "the installer window never shows";
  EXPECT_EQ(run.exitCode(), 0u);
  expectCompleteInstallation();
  EXPECT_EQ(panelLog(), "");
}

// The same run failing (a support library of the wrong size): its report
// comes while the preparing window says "Installing Screen Saver...", then
// the window shows the failure under the start-up's verdict; no panel
// question, nothing left, and the program ends.
TEST_F(InstallScenario, MovieThatCannotPlayFailsInThePreparingWindow) {
  PackageSpec spec = packageNamed(uniqueName("Scn Too New Fail"));
  makeMovieTooNew(spec);
  prepare(spec);
  editDirectory(installer_, [](PackageDirectory& d) { d.entries[Slot::Support1].size += 1; });
  Installer run(installer_);
  HWND preparing = run.preparingWindow();
  ASSERT_NE(preparing, nullptr);
  HWND label = uidriver::findControl(preparing, "Label1");
  ASSERT_TRUE(run.dialog().has_value());
  EXPECT_EQ(heldText(label), "Installing Screen Saver...");
  ASSERT_TRUE(answerExpected(run, errorDialog(fileReport(err::SizeMismatch, installFolder() + "saver1.dll"))));
  // The run's result is the start-up's: its verdict follows, over the
  // failure's text.
  ASSERT_TRUE(run.dialog().has_value());
  EXPECT_EQ(heldText(label), installFailed(err::SizeMismatch));
  ASSERT_TRUE(answerExpected(run, errorDialog(corruptedVerdict(err::SizeMismatch))));
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_FALSE(run.dialog(0).has_value());
  EXPECT_EQ(panelLog(), "");
  expectNothingLeft();
}

}  // namespace
