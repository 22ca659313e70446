/*
 * Implements the UI driver with plain Win32 calls made from outside the driven program. Top-level
 * searches walk EnumWindows, skip hidden windows and other processes, and match either the stored
 * caption or the system dialog class. Every wait polls its condition every 10 ms until a deadline.
 * Text is read with WM_GETTEXT under a 2 s timeout, falling back to the stored caption, so a busy
 * program cannot stall the driver. Buttons are the push-button descendants sorted by their left
 * edge, with captions compared after their "&" marks are dropped. Process owns a started program's
 * handle and ends the program if it still runs when the object goes.
 */
#include "tools/uidriver/uidriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "ui/control_name.h"

namespace uidriver {

namespace {
// A program inside a long step answers no message; the driver then reads
// what the system keeps.
const UINT kMessageTimeoutMs = 2000;

template <class Condition>
bool waitUntil(Condition condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A failed call returns 0 and yields an empty name, which matches no class compared below.
std::string className(HWND window) {
  char buffer[256];
  const int n = GetClassNameA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Longer captions are cut to 1023 characters, and a failure gives an empty string.
std::string storedText(HWND window) {
  char buffer[1024];
  const int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// "Save && E&xit" becomes "Save & Exit". A lone "&" at the end is dropped.
std::string withoutAmpersands(const std::string& caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" shows one "&".
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        plain += '&';
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

// Check boxes, radio buttons and group boxes share the "Button" class; BS_TYPEMASK isolates the
// style that tells them apart from push buttons.
bool isPushButton(HWND window) {
  if (className(window) != "Button") return false;
  const LONG kind = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool isIcon(HWND window) {
  return className(window) == "Static" && (GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

BOOL CALLBACK collectChild(HWND child, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
  return TRUE;
}

// EnumChildWindows visits children of children too, so controls nested in panels are included.
std::vector<HWND> descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The sort is stable, so buttons sharing a left edge keep their enumeration order, and findButton
// then returns the first of them.
std::vector<HWND> buttonsLeftToRight(HWND window) {
  std::vector<HWND> buttons;
  for (HWND child : descendants(window)) {
    if (isPushButton(child)) buttons.push_back(child);
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](HWND a, HWND b) { return windowGeometry(a).left < windowGeometry(b).left; });
  return buttons;
}

bool ofProcess(HWND window, DWORD processId) {
  if (processId == 0) return true;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == processId;
}

struct WindowSearch {
  const std::string* caption = nullptr;  // nullptr: message dialogs
  DWORD processId = 0;
  HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first match; "#32770" is the class of system dialog
// boxes.
BOOL CALLBACK matchTopLevel(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<WindowSearch*>(lParam);
  if (!IsWindowVisible(window) || !ofProcess(window, search.processId)) return TRUE;
  // The caption of another process's window is read as the system keeps it:
  // no message is sent, so a busy program cannot stall the search.
  const bool match = search.caption == nullptr ? className(window) == "#32770" : storedText(window) == *search.caption;
  if (!match) return TRUE;
  search.found = window;
  return FALSE;
}

HWND searchTopLevel(const std::string* caption, DWORD processId) {
  WindowSearch search;
  search.caption = caption;
  search.processId = processId;
  EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The last plain Static child seen becomes the dialog text. hasIcon holds when any icon control
// returns a nonzero icon handle.
DialogInfo readDialog(HWND dialog) {
  DialogInfo d;
  d.handle = dialog;
  d.title = text(dialog);
  for (HWND child : descendants(dialog)) {
    if (isIcon(child)) {
      DWORD_PTR icon = 0;
      // Not SMTO_ABORTIFHUNG: a program that has just spent seconds without
      // reading its messages (the player probes) still counts as hung when
      // its dialog appears, and the icon would be read as missing.
      SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_NORMAL, kMessageTimeoutMs, &icon);
      d.hasIcon = d.hasIcon || icon != 0;
    } else if (className(child) == "Static") {
      d.text = text(child);
    }
  }
  for (HWND button : buttonsLeftToRight(dialog)) d.buttons.push_back(withoutAmpersands(text(button)));
  return d;
}
}  // namespace

// The condition is tried at least once even with timeoutMs 0. Once the deadline has passed, the
// call returns false without another try.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HWND findWindow(const std::string& caption, DWORD processId) {
  return searchTopLevel(&caption, processId);
}

// found keeps the last search result, which stays nullptr when the deadline passes without a
// match.
HWND waitForWindow(const std::string& caption, int timeoutMs, DWORD processId) {
  HWND found = nullptr;
  waitUntil([&] { return (found = findWindow(caption, processId)) != nullptr; }, timeoutMs);
  return found;
}

// A control's form-table name is kept as a global atom in a window property; atom 0 means the
// control carries no name.
HWND findControl(HWND topLevel, const std::string& name) {
  for (HWND child : descendants(topLevel)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(child, ui::kControlNameProperty)));
    if (atom == 0) continue;
    char buffer[256];
    const UINT n = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
    if (std::string(buffer, n) == name) return child;
  }
  return nullptr;
}

HWND findButton(HWND topLevel, const std::string& caption) {
  for (HWND button : buttonsLeftToRight(topLevel)) {
    if (withoutAmpersands(text(button)) == caption) return button;
  }
  return nullptr;
}

// The copied count excludes the terminator, and it is clamped so at most 8191 characters are
// taken. SMTO_ABORTIFHUNG gives up at once on a hung program rather than waiting the full timeout.
std::string text(HWND window) {
  // WM_GETTEXT reaches what an edit control holds; the stored caption is the
  // fallback for a program that does not answer.
  char buffer[8192];
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                          kMessageTimeoutMs, &copied) != 0) {
    return std::string(buffer, std::min<std::size_t>(copied, sizeof buffer - 1));
  }
  return storedText(window);
}

bool isVisible(HWND window) {
  return IsWindowVisible(window) != FALSE;
}

Geometry windowGeometry(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Maps both corners from screen to parent client coordinates: a control at screen (110, 220) in a
// parent whose client origin is at (100, 200) gives left 10 and top 20.
Geometry controlGeometry(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A client rectangle always starts at (0, 0), so right and bottom are the size.
Geometry clientGeometry(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {0, 0, r.right, r.bottom};
}

std::string ownerText(HWND window) {
  HWND owner = GetWindow(window, GW_OWNER);
  return owner == nullptr ? "" : text(owner);
}

// A negative biHeight makes the DIB rows top-down, as Capture::at expects. The mask clears the
// unused top byte of each 32-bit pixel. GdiFlush makes sure the BitBlt has finished before the
// bits are read. A client area without size gives an empty capture.
Capture capture(HWND window) {
  Capture c;
  RECT client{};
  GetClientRect(window, &client);
  c.width = client.right;
  c.height = client.bottom;
  if (c.width <= 0 || c.height <= 0) return c;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  const bool own = process == GetCurrentProcessId();
  POINT origin{0, 0};
  if (own) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  } else {
    ClientToScreen(window, &origin);
  }
  HDC source = GetDC(own ? window : nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, source, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  c.pixels.assign(p, p + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
  for (std::uint32_t& px : c.pixels) px &= 0xFFFFFF;
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(own ? window : nullptr, source);
  return c;
}

// Hidden or disabled buttons are refused, since a person could not click them either.
bool clickButton(HWND topLevel, const std::string& caption) {
  HWND button = findButton(topLevel, caption);
  if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
  // Posted: the click's handler may run a modal loop of its own.
  return PostMessageA(button, BM_CLICK, 0, 0) != FALSE;
}

// Posted, so this returns before the window handles the request.
void closeWindow(HWND window) {
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::optional<DialogInfo> findDialog(DWORD processId) {
  HWND dialog = searchTopLevel(nullptr, processId);
  if (dialog == nullptr) return std::nullopt;
  return readDialog(dialog);
}

std::optional<DialogInfo> waitForDialog(int timeoutMs, DWORD processId) {
  std::optional<DialogInfo> found;
  waitUntil([&] { return (found = findDialog(processId)).has_value(); }, timeoutMs);
  return found;
}

// The dialog is read before the click, so what it showed is returned even though it closes
// afterwards.
std::optional<DialogInfo> answerDialog(const std::string& button, int timeoutMs, DWORD processId) {
  std::optional<DialogInfo> dialog = waitForDialog(timeoutMs, processId);
  if (!dialog || !clickButton(dialog->handle, button)) return std::nullopt;
  return dialog;
}

// A zero-length wait that times out means the program still runs; it is ended with exit code 1,
// and the destructor then waits up to 5 s for it to be gone.
Process::~Process() {
  if (handle_ && WaitForSingleObject(handle_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(handle_.get(), 1);
    WaitForSingleObject(handle_.get(), 5000);
  }
}

// The moved-from object keeps no id, matching its now-empty handle.
Process::Process(Process&& other) noexcept : handle_(std::move(other.handle_)), id_(other.id_) { other.id_ = 0; }

// The program this object held is moved into gone first, so it is ended by gone's destructor
// before other's program is taken over.
Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Process gone(std::move(*this));
    handle_ = std::move(other.handle_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

// CreateProcessA may write into its command-line buffer, so it gets a mutable copy. With no
// application name, the program is the first token of the line.
std::optional<Process> Process::start(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return std::nullopt;
  }
  const core::UniqueKernelHandle thread(info.hThread);
  Process process;
  process.handle_.reset(info.hProcess);
  process.id_ = info.dwProcessId;
  return process;
}

// Nothing is returned for an empty Process, or when the wait ends for any reason other than the
// program's exit.
std::optional<DWORD> Process::waitForExit(int timeoutMs) {
  if (!handle_) return std::nullopt;
  if (WaitForSingleObject(handle_.get(), static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(handle_.get(), &code);
  return code;
}

// "/work/x" becomes "Z:\work\x"; relative paths and paths that already carry a drive are returned
// unchanged.
std::string windowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string converted = "Z:" + path;
  std::replace(converted.begin(), converted.end(), '/', '\\');
  return converted;
}

}  // namespace uidriver
