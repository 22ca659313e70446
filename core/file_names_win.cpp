/*
 * Uses the file attributes to tell files from folders; attributes that cannot be read mean absent.
 */
#include <windows.h>

#include "core/file_names.h"

bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool folderExists(const std::string& path) {
  std::string bare = path;
  // Only a backslash is dropped, so "C:\Temp\" is checked as "C:\Temp"; a lone backslash leaves
  // nothing and gives false.
  if (!bare.empty() && bare.back() == '\\') bare.pop_back();
  if (bare.empty()) return false;
  const DWORD attributes = GetFileAttributesA(bare.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
