// A marker library: planted beside a program under the name of a library it
// might load, it writes "<its own path>.loaded" (holding the loading
// program's path) the moment it is loaded. It imports from kernel32 only, so
// that it can stand in for any other name, even the C runtime's.
#include <windows.h>

extern "C" BOOL WINAPI markerEntry(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char marker[MAX_PATH + 16];
  const DWORD n = GetModuleFileNameA(self, marker, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  lstrcpyA(marker + n, ".loaded");
  HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  DWORD written = 0;
  WriteFile(file, program, length, &written, nullptr);
  CloseHandle(file);
  return TRUE;
}
