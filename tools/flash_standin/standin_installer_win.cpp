// The stand-in player installer ("flashax7.exe"): after a short pause it
// writes the stand-in control it carries to the system folder as
// Macromed\Flash\Flash.ocx and registers it, as a real player installer
// does once it has finished. "/Q" runs it without any window (it never
// shows one). It records its command line, the window state it was started
// with and the installed path (standin_env.h).
//
// Exit code: 0 when the control is installed and registered, else the
// system's error number (or the registration's failure).
#include <windows.h>

#include <string>

#include "tools/flash_standin/standin_installer.h"
#include "tools/flash_standin/standin_record.h"

namespace {

// Long enough that a caller polling for the control sees it missing first.
constexpr DWORD kInstallPause = 1500;

std::wstring arguments() {
  const wchar_t* line = GetCommandLineW();
  // Past the program name, quoted or not.
  bool quoted = false;
  for (; *line != 0; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

std::wstring systemFolder() {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  std::wstring folder(path, n < MAX_PATH ? n : 0);
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

DWORD writeCarriedControl(const std::wstring& path) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(standin::kCarriedControlResource), RT_RCDATA);
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = found != nullptr ? SizeofResource(nullptr, found) : 0;
  if (bytes == nullptr || size == 0) return ERROR_RESOURCE_DATA_NOT_FOUND;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, size, &written, nullptr);
  const DWORD error = ok && written == size ? 0 : GetLastError();
  CloseHandle(file);
  return error != 0 ? error : (written == size ? 0 : ERROR_WRITE_FAULT);
}

DWORD registerControl(const std::wstring& path) {
  HMODULE control = LoadLibraryW(path.c_str());
  if (control == nullptr) return GetLastError();
  using RegisterServer = HRESULT(WINAPI*)();
  auto registerServer =
      reinterpret_cast<RegisterServer>(reinterpret_cast<void*>(GetProcAddress(control, "DllRegisterServer")));
  const HRESULT result = registerServer != nullptr ? registerServer() : E_NOINTERFACE;
  FreeLibrary(control);
  return SUCCEEDED(result) ? 0 : static_cast<DWORD>(result);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
  standin::record(L"Installer " + arguments() + L" show=" + std::to_wstring(show));

  Sleep(kInstallPause);
  const std::wstring folder = systemFolder() + L"Macromed\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"Flash\\").c_str(), nullptr);
  const std::wstring path = folder + L"Flash\\Flash.ocx";
  DWORD result = writeCarriedControl(path);
  if (result == 0) result = registerControl(path);
  standin::record(result == 0 ? L"Installed " + path : L"Installer failed " + std::to_wstring(result));
  return static_cast<int>(result);
}
