/*
 * Lowers only A to Z, byte by byte; every other byte passes unchanged.
 */
#include "core/file_names.h"

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}
