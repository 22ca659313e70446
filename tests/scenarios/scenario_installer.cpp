/*
 * Starts one installer process and drives it from a scenario. The constructor can first set a
 * Windows version for that executable under Wine's per-application defaults; the destructor
 * releases the process and then deletes that key. window finds the installer's form among all
 * top-level windows of the process, and waitUntilReady waits until that form can be used. answer
 * and dialog pass the process id to uidriver so that only this installer's dialogs are seen.
 * closeWindowsCaptioned posts WM_CLOSE to matching windows of other processes.
 */
#include "tests/scenarios/scenario_installer.h"

#include <gtest/gtest.h>

namespace scenario {

namespace {
// Wine reads per-executable settings under this key plus the file name, and the "Version" value
// picks the Windows version it reports.
const char* const kAppDefaults = "Software\\Wine\\AppDefaults\\";

std::string fileNameOf(const std::string& path) {
  // Both separators are accepted; e.g. "C:\w\Scn Setup.exe" gives "Scn Setup.exe", and a name
  // without one comes back whole.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The application's own window (its taskbar button) carries the same
// caption as the installer window: the form is the one with controls.
struct FormSearch {
  const std::string* caption;
  DWORD processId;
  HWND found = nullptr;
};

BOOL CALLBACK matchForm(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<FormSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Returning TRUE goes on to the next window; FALSE, below, stops at the first visible window of
  // the process with exactly the caption and a child window.
  if (process != search.processId || !IsWindowVisible(window)) return TRUE;
  char caption[512];
  const int n = GetWindowTextA(window, caption, sizeof caption);
  if (std::string(caption, n > 0 ? static_cast<std::size_t>(n) : 0) != *search.caption) return TRUE;
  if (GetWindow(window, GW_CHILD) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

struct CaptionSearch {
  const std::string* part;
  DWORD ownProcess;
  std::vector<HWND> found;
};

BOOL CALLBACK matchCaption(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<CaptionSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The test program's own windows are never matched; every other visible window whose caption
  // contains the part is collected.
  if (process == search.ownProcess || !IsWindowVisible(window)) return TRUE;
  char caption[512];
  const int n = GetWindowTextA(window, caption, sizeof caption);
  if (n > 0 && std::string(caption, static_cast<std::size_t>(n)).find(*search.part) != std::string::npos) {
    search.found.push_back(window);
  }
  return TRUE;
}
}  // namespace

StartOptions withArguments(std::string arguments) {
  StartOptions options;
  options.arguments = std::move(arguments);
  return options;
}

StartOptions underWindows(std::string version, std::string arguments) {
  StartOptions options = withArguments(std::move(arguments));
  options.windowsVersion = std::move(version);
  return options;
}

Installer::Installer(const std::string& path, const StartOptions& options) : fileName_(fileNameOf(path)) {
  if (!options.windowsVersion.empty()) {
    // The key is named by the file name alone, so installers with the same file name share it.
    versionKey_ = kAppDefaults + fileName_;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, versionKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(options.windowsVersion.c_str()),
                     static_cast<DWORD>(options.windowsVersion.size() + 1));
      RegCloseKey(key);
    }
  }
  // The quotes keep a path with spaces, such as "Scn Leave 1234 Setup.exe", as one argument.
  auto process = uidriver::Process::start("\"" + path + "\" " + options.arguments);
  EXPECT_TRUE(process.has_value()) << "cannot start " << path;
  if (process) process_ = std::move(*process);
}

Installer::~Installer() {
  // The process is released before the key is deleted.
  process_ = uidriver::Process();
  if (!versionKey_.empty()) RegDeleteKeyA(HKEY_CURRENT_USER, versionKey_.c_str());
}

HWND Installer::window(const std::string& caption, int timeoutMs) {
  FormSearch search{&caption, process_.id()};
  uidriver::waitUntil(
      [&] {
        EnumWindows(matchForm, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

// The form's caption is the executable's file name here.
HWND Installer::preparingWindow(int timeoutMs) { return window(fileName_, timeoutMs); }

HWND Installer::waitUntilReady(const std::string& caption, int timeoutMs) {
  HWND found = window(caption, timeoutMs);
  if (found == nullptr) return nullptr;
  // The form counts as ready only when installBtn exists and is enabled and its left edge is not
  // -3000; each of the two waits has its own timeout.
  const bool ready = uidriver::waitUntil(
      [&] {
        HWND install = uidriver::findControl(found, "installBtn");
        return install != nullptr && IsWindowEnabled(install) && uidriver::windowGeometry(found).left != -3000;
      },
      timeoutMs);
  return ready ? found : nullptr;
}

// Returns once the answered dialog is gone, so that the next answer meets
// the next dialog.
std::optional<uidriver::DialogInfo> Installer::answer(const std::string& button, int timeoutMs) {
  auto answered = uidriver::answerDialog(button, timeoutMs, process_.id());
  if (answered) {
    HWND dialog = answered->handle;
    uidriver::waitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs);
  }
  return answered;
}

std::optional<uidriver::DialogInfo> Installer::dialog(int timeoutMs) {
  // A timeout of 0 is what the tests use to check that no dialog is pending.
  return uidriver::waitForDialog(timeoutMs, process_.id());
}

std::optional<DWORD> Installer::exitCode(int timeoutMs) { return process_.waitForExit(timeoutMs); }

std::string controlText(HWND window, const std::string& name) {
  HWND control = uidriver::findControl(window, name);
  // A missing control reads as "", so waitForText keeps polling.
  return control == nullptr ? std::string() : uidriver::text(control);
}

bool waitForText(HWND window, const std::string& name, const std::string& text, int timeoutMs) {
  return uidriver::waitUntil([&] { return controlText(window, name) == text; }, timeoutMs);
}

int closeWindowsCaptioned(const std::string& part, int timeoutMs) {
  CaptionSearch search{&part, GetCurrentProcessId(), {}};
  uidriver::waitUntil(
      [&] {
        // Cleared on every pass so that only the last enumeration counts.
        search.found.clear();
        EnumWindows(matchCaption, reinterpret_cast<LPARAM>(&search));
        return !search.found.empty();
      },
      timeoutMs);
  // Posting does not wait for the windows to close; the count is of the windows that were asked.
  for (HWND window : search.found) PostMessageA(window, WM_CLOSE, 0, 0);
  return static_cast<int>(search.found.size());
}

}  // namespace scenario
