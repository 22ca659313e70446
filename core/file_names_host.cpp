/*
 * Uses POSIX stat and the mode's type bits to tell files from folders.
 */
#include <sys/stat.h>

#include "core/file_names.h"

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderExists(const std::string& path) {
  std::string bare = path;
  // Either slash counts as trailing; a lone separator leaves nothing, hence false.
  if (!bare.empty() && (bare.back() == '\\' || bare.back() == '/')) bare.pop_back();
  if (bare.empty()) return false;
  struct stat info {};
  return ::stat(bare.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
