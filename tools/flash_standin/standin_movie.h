#pragma once
// What the stand-in shows of a movie: the frame size and background colour
// as the movie reader finds them, and the FSCommands the movie carries.
#include <string>
#include <utility>
#include <vector>

#include "flash/swf_reader.h"

namespace standin {

struct LoadedMovie {
  bool read = false;  // the reader gave 0
  SwfMovieInfo info;
  // (command, args) in the order the movie holds them.
  std::vector<std::pair<std::wstring, std::wstring>> commands;
};

// Reads a plain or compressed movie file; a file that cannot be read gives
// `read` false and the reader's defaults (white).
LoadedMovie loadMovie(const std::wstring& path);

}  // namespace standin
