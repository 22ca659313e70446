#include "core/system_library.h"

#include <cstring>

namespace core {

namespace {
// LOAD_LIBRARY_SEARCH_SYSTEM32, which the Windows 95 / NT 4.0 headers lack.
const DWORD kSearchSystem32 = 0x00000800;

// Without the default directories the application's folder comes first in
// every search by bare name for a library that is not a known library of
// that version, so each library that a system library loads by bare name
// while the installer runs must already be in the process. Each line says
// who loads it; a library that a version lacks simply does not load there.
// Windows 8 and later limit the search instead; the list costs them a few
// milliseconds and covers loaders that do not follow the limit.
const char* const kPreloadList[] = {
    // Imported by shell32, shlwapi, comctl32 and ole32 from 98 and NT 4.0 on
    // (the installer itself links no C runtime).
    "msvcrt.dll",
    // Windows 7: the security and RPC libraries load it.
    "cryptbase.dll",
    // Windows 7: imported by the profile library (userenv).
    "profapi.dll",
    // Vista and 7: loaded by the theme library.
    "dwmapi.dll",
    // AlphaBlend, for the theme library and the common controls (98, 2000
    // on).
    "msimg32.dll",
    // Visual styles (XP on): loaded into every program with windows, and by
    // the common controls and the shell.
    "uxtheme.dll",
    // The compatibility checks of starting a program (the carried player
    // installer, the read-me viewer, the control panel): XP on.
    "apphelp.dll",
    // File versions: shell32, and our player detection (not a known library
    // on 95, 98, ME, Vista and later).
    "version.dll",
    // Network folders: shell32 and shlwapi.
    "mpr.dll",
    // Profile and special folders: shell32 (2000 on).
    "userenv.dll",
    // Imported by shell32 and comctl32 (98, 2000 on, and every system with
    // Internet Explorer 4).
    "shlwapi.dll",
    // Imported by shell32 on every version; our progress bar.
    "comctl32.dll",
    // OLE and its automation library: the shell's and the player control's;
    // not known libraries on 95, 98, ME and NT 4.0.
    "ole32.dll",
    "oleaut32.dll",
    // Vista and 7: shell32's ShellExecuteEx (it imports OLE).
    "propsys.dll",
    // ole32's class lookup (2000 on).
    "clbcatq.dll",
    // The shell: not a known library on 95, 98 and ME.
    "shell32.dll",
};

void preloadSystemLibraries() {
  // A library that is there but cannot load (a missing import of its own)
  // must not stop the start with a system message.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Kept loaded on purpose until the process ends.
  for (const char* name : kPreloadList) loadSystemLibrary(name);
  SetErrorMode(previous);
}

void makeSystemFolderCurrent() {
  char folder[MAX_PATH];
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  if (n > 0 && n < MAX_PATH) SetCurrentDirectoryA(folder);
}
}  // namespace

const std::span<const char* const> kPreloadedLibraries{kPreloadList};

HMODULE loadSystemLibrary(const char* name) {
  char path[MAX_PATH];
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  const std::size_t nameLength = std::strlen(name);
  if (n == 0 || n + 1 + nameLength >= MAX_PATH) return nullptr;
  std::size_t at = n;
  if (path[at - 1] != '\\') path[at++] = '\\';
  std::memcpy(path + at, name, nameLength + 1);
  return LoadLibraryA(path);
}

SearchPathFunctions systemSearchPathFunctions() {
  // kernel32 is imported, so it is in the process already: this loads
  // nothing.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  SearchPathFunctions functions;
  functions.setDllDirectory = entry<decltype(functions.setDllDirectory)>(kernel, "SetDllDirectoryA");
  functions.setDefaultDllDirectories =
      entry<decltype(functions.setDefaultDllDirectories)>(kernel, "SetDefaultDllDirectories");
  return functions;
}

void restrictLibrarySearch(const SearchPathFunctions& available) {
  if (available.setDefaultDllDirectories != nullptr) available.setDefaultDllDirectories(kSearchSystem32);
  // Also where the default search is limited: a library loaded with its own
  // folder first (LOAD_WITH_ALTERED_SEARCH_PATH, as COM loads the player
  // control) gets the alternate search, which holds the current folder.
  if (available.setDllDirectory == nullptr || !available.setDllDirectory("")) makeSystemFolderCurrent();
  preloadSystemLibraries();
}

}  // namespace core
