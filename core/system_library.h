#pragma once
// Libraries that Windows does not always take from the system folder are
// loaded here, by their full path in the system folder, never by bare name:
// a file of the same name planted beside the installer must not be loaded.
// Entry points are looked up by the caller with `entry`.
#include <windows.h>

#include <span>

namespace core {

// Loads systemFolder\name once per call (the caller owns the reference);
// nullptr when the library is not there or does not load.
HMODULE loadSystemLibrary(const char* name);

// GetProcAddress converted to the function pointer type the caller names.
template <typename Function>
Function entry(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The two search-path functions of kernel32 that newer systems have.
struct SearchPathFunctions {
  // Windows XP SP1 and later: "" takes the current folder out of the search.
  BOOL(WINAPI* setDllDirectory)(LPCSTR folder) = nullptr;
  // Windows 8 and later (Vista and 7 with update KB2533623): limits every
  // later search by bare name, the program's and its libraries', to the
  // folders given.
  BOOL(WINAPI* setDefaultDllDirectories)(DWORD folders) = nullptr;
};

// This system's, looked up in kernel32 at run time (neither exists on
// Windows 95 or NT 4.0, so neither may be imported).
SearchPathFunctions systemSearchPathFunctions();

// The first thing the program does, before any library is loaded at run
// time:
// - where setDefaultDllDirectories exists, every later search by bare name
//   is limited to the system folder;
// - the current folder is taken out of the search (setDllDirectory "", or
//   where that is missing, the system folder becomes the current folder);
// - the libraries of kPreloadedLibraries are loaded from the system folder
//   and kept for the life of the process, so that later loads by bare name
//   find them already in the process. Where the search cannot be limited
//   (95 to XP, Vista and 7 without the update) the application's folder
//   stays first in it and this is what closes the gap; where it can, it
//   also covers a loader that does not follow the limit (Wine's delayed
//   imports do not).
void restrictLibrarySearch(const SearchPathFunctions& available);
inline void restrictLibrarySearch() {
  restrictLibrarySearch(systemSearchPathFunctions());
}

// The libraries that the system's own libraries load later by bare name, in
// the order they are loaded (a library's own imports are searched like bare
// names, so those it imports come before it). Why each: beside the list in
// system_library_win.cpp.
extern const std::span<const char* const> kPreloadedLibraries;

}  // namespace core
