#include "activex_test_support.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include "tools/flash_standin/standin_env.h"

namespace axtest {

namespace {

const char kWindowClass[] = "SaverActiveXTestWindow";

// Keeps the trailing backslash, e.g. "C:\b\tests\flash\t.exe" gives "C:\b\tests\flash\".
std::string ownFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Maps each byte to the code unit of the same value, going through unsigned char so that 0xE9
// becomes U+00E9 instead of a sign-extended unit; only ASCII paths keep their meaning under every
// code page.
std::wstring widen(const std::string& text) {
  std::wstring out;
  for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

template <typename Function>
Function exported(HMODULE library, const char* name) {
  // The cast through void* turns the untyped FARPROC into the requested function pointer; the
  // result is null when the export is missing.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

TestWindow::TestWindow(int width, int height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kWindowClass;
  // A second TestWindow's registration fails because the class already exists, and the window is
  // still created from the existing class.
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, kWindowClass, "ActiveX host test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            width, height, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  pumpPending();
}

TestWindow::~TestWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  pumpPending();
}

void pumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap; done() is asked
    // once more, so a condition met during the last wait still counts.
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return done();
    pumpPending();
    // Waits up to 20 ms or until input arrives instead of spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

// The build keeps tools/ and tests/ side by side.
std::string standinControlPath(int major) {
  // For major 8 this is <own folder>..\..\tools\flash_standin\standin_player_8.ocx.
  return ownFolder() + "..\\..\\tools\\flash_standin\\standin_player_" + std::to_string(major) + ".ocx";
}

std::string standinInstallerPath(int major) {
  return ownFolder() + "..\\..\\tools\\flash_standin\\flashax" + std::to_string(major) + ".exe";
}

std::string standinUnversionedControlPath() {
  return ownFolder() + "..\\..\\tools\\flash_standin\\standin_player_unversioned.ocx";
}

PlayerClassTurn::PlayerClassTurn() {
  mutex_ = CreateMutexA(nullptr, FALSE, "SaverPlayerClassRegistration");
  if (mutex_ == nullptr) return;
  // Waits up to two minutes; WAIT_ABANDONED also grants ownership, so a holder that died does not
  // block later tests.
  const DWORD waited = WaitForSingleObject(mutex_, 120000);
  EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "another test keeps the player class";
}

PlayerClassTurn::~PlayerClassTurn() {
  if (mutex_ == nullptr) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

Registration::Registration(const std::string& controlPath) {
  library_ = LoadLibraryA(controlPath.c_str());
  if (library_ == nullptr) return;
  auto registerServer = exported<HRESULT(WINAPI*)()>(library_, "DllRegisterServer");
  // ok_ stays false if the file does not load, lacks the export or returns a failing HRESULT; the
  // library stays loaded until the destructor, which unregisters whenever it loaded.
  ok_ = registerServer != nullptr && SUCCEEDED(registerServer());
}

Registration::~Registration() {
  if (library_ == nullptr) return;
  if (auto unregisterServer = exported<HRESULT(WINAPI*)()>(library_, "DllUnregisterServer")) unregisterServer();
  FreeLibrary(library_);
}

std::string registeredPlayerPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return {};
  }
  char value[MAX_PATH] = {};
  // One byte less than the buffer leaves a terminating zero even if the stored string has none.
  DWORD size = sizeof value - 1;
  const bool ok = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                  ERROR_SUCCESS;
  RegCloseKey(key);
  return ok ? std::string(value) : std::string();
}

std::string installedControlPath() {
  char folder[MAX_PATH];
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder, n) + "\\Macromed\\Flash\\Flash.ocx";
}

void removeInstalledControl() {
  const std::string path = installedControlPath();
  if (HMODULE control = LoadLibraryA(path.c_str())) {
    if (auto unregister = exported<HRESULT(WINAPI*)()>(control, "DllUnregisterServer")) unregister();
    FreeLibrary(control);
  }
  // Lets COM unload a control DLL it still holds, so that the delete can succeed.
  CoFreeUnusedLibraries();
  DeleteFileA(path.c_str());
  const std::string flash = path.substr(0, path.find_last_of('\\'));
  // RemoveDirectoryA fails on a folder that is not empty, so Flash and then Macromed go only when
  // nothing else is left in them.
  RemoveDirectoryA(flash.c_str());
  RemoveDirectoryA(flash.substr(0, flash.find_last_of('\\')).c_str());
}

namespace {
const char kClassKey[] = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";
const char kServerKey[] = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32";
}  // namespace

ServerKey::ServerKey(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  ok_ = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
}

ServerKey::~ServerKey() {
  // The subkey goes first because RegDeleteKeyA does not delete a key that still has subkeys.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kServerKey);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey);
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
  SetEnvironmentVariableW(name, value.c_str());
}

// A null value deletes the variable; an earlier value is not restored.
ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), nullptr); }

namespace {
std::string freshRecordPath() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  static int counter = 0;
  // The process id and counter keep paths apart within and across processes, e.g.
  // "standin-1234-1.log"; the delete clears a leftover from an earlier process with the same id.
  const std::string path = std::string(temp) + "standin-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++counter) + ".log";
  DeleteFileA(path.c_str());
  return path;
}
}  // namespace

// Relies on path_ being declared before variable_, since members initialise in declaration order.
CallRecord::CallRecord() : path_(freshRecordPath()), variable_(standin::kLogVariable, widen(path_)) {}

CallRecord::~CallRecord() { DeleteFileA(path_.c_str()); }

std::vector<std::string> CallRecord::lines() const {
  std::vector<std::string> out;
  HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return out;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  std::size_t at = 0;
  // Splits on CRLF only: "a\r\nb\r\n" gives {"a","b"} with no empty last line, while an empty line
  // in the middle is kept.
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

std::vector<std::string> CallRecord::linesStartingWith(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& line : lines()) {
    for (const std::string& prefix : prefixes) {
      // A line shorter than the prefix compares unequal; the break adds a line matching several
      // prefixes once, and an empty prefix matches every line.
      if (line.compare(0, prefix.size(), prefix) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

}  // namespace axtest
