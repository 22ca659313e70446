#pragma once
// Libraries that Windows does not always take from the system folder are
// loaded here, by their full path in the system folder, never by bare name:
// a file of the same name planted beside the installer must not be loaded.
// Entry points are looked up by the caller with `entry`.
#include <windows.h>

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

}  // namespace core
