// The control program of the planted-library test: it imports what the
// installer imports and nothing else (the same four system libraries, no C
// runtime), and loads the libraries named on its command line by bare name,
// as a careless program would:
//   planted_probe                      loads nothing (what Wine itself loads)
//   planted_probe load NAME...         plain bare-name loads
//   planted_probe restrict NAME...     after the installer's first call
//   planted_probe preload NAME...      after the same call on a system
//                                      without SetDefaultDllDirectories
//   planted_probe preload-early NAME...  ... and without SetDllDirectory
// The exit code is the number of names that loaded.
#include <windows.h>

#include <string>
#include <vector>

#include "core/system_library.h"
#include "installer/command_line.h"

namespace {
// Keeps the installer's imports in the image (never called with fewer than
// 1,000 arguments), so that Wine loads for this program what it loads for
// the installer before either program's first instruction.
void touchTheInstallersImports() {
  GetSystemMetrics(SM_CXSCREEN);
  GetStockObject(WHITE_BRUSH);
  RegCloseKey(HKEY_CURRENT_USER);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = splitCommandLine(GetCommandLineA());
  if (arguments.size() > 1000) touchTheInstallersImports();
  if (arguments.size() < 2) return 0;
  const std::string& mode = arguments[1];
  if (mode == "restrict") {
    core::restrictLibrarySearch();
  } else if (mode == "preload") {
    core::SearchPathFunctions withoutDefaultDirectories = core::systemSearchPathFunctions();
    withoutDefaultDirectories.setDefaultDllDirectories = nullptr;
    core::restrictLibrarySearch(withoutDefaultDirectories);
  } else if (mode == "preload-early") {
    core::restrictLibrarySearch(core::SearchPathFunctions{});
  }
  int loaded = 0;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    if (LoadLibraryA(arguments[i].c_str()) != nullptr) ++loaded;
  }
  return loaded;
}
