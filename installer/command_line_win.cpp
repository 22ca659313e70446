/*
 * Splits the process's command line once, drops the program's name, and hands out the rest as
 * C-string pointers.
 */
#include <windows.h>

#include "installer/command_line.h"

std::span<const char* const> programArguments() {
  static const std::vector<std::string> split = splitCommandLine(GetCommandLineA());
  // Built after split, so the pointers into its strings stay valid for the process's life.
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> list;
    for (std::size_t i = 1; i < split.size(); ++i) list.push_back(split[i].c_str());
    return list;
  }();
  return pointers;
}
