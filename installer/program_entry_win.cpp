// The executable's entry point, in place of the C runtime's start-up (the
// executable links none, see imports.txt): the static objects are made, the
// program runs (WinMain), their destructors and other exit functions run
// in reverse order, and the process ends with WinMain's result.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The compiler's run-time library: runs the static constructors and
// registers their destructors with atexit.
extern "C" void __main();

namespace {
using ExitFunction = void (*)();

// Every static object with a destructor registers one function; the
// installer has a few dozen at most. A registration past the end fails, as
// the C library allows, and that destructor does not run at exit.
ExitFunction exitFunctions[128];
int exitFunctionCount = 0;

void runExitFunctions() {
  while (exitFunctionCount > 0) exitFunctions[--exitFunctionCount]();
}

// The command line after the program's name, as WinMain receives it.
char* commandTail(char* line) {
  bool quoted = false;
  while (*line != '\0' && (quoted || (*line != ' ' && *line != '\t'))) {
    if (*line == '"') quoted = !quoted;
    ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

int showCommand() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}
}  // namespace

extern "C" int atexit(ExitFunction function) {
  if (exitFunctionCount == static_cast<int>(sizeof exitFunctions / sizeof exitFunctions[0])) return -1;
  exitFunctions[exitFunctionCount++] = function;
  return 0;
}

// Windows enters with the stack aligned to 4 bytes only.
extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
  __main();
  const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandTail(GetCommandLineA()), showCommand());
  runExitFunctions();
  ExitProcess(static_cast<UINT>(result));
}
