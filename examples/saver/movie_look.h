#pragma once
// What the saver shows of its movie when no player can play it: the movie's
// background colour, read by the movie panel's own reader. A compressed
// movie is expanded in memory (its first kMostExpanded bytes, which hold
// the header and, in any movie a tool writes, the background tag).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/install_error.h"

inline constexpr std::size_t kMostExpanded = 1024 * 1024;

struct MovieLook {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// 0 and the movie's colour; the reader's code for a movie it refuses, or
// err::FileNotFound for a missing file (the look then stays black).
InstallError readMovieLook(const std::string& path, MovieLook& look);
