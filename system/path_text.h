#pragma once
// Path text shared by the file steps and the rollback record's Windows
// side: trailing backslashes, screen-saver modules, folder links.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/file_names.h"

inline std::string withBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

inline std::string withoutBackslash(std::string folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// A module whose name ends ".scr" in any letter case: its busy code is -38.
inline bool isScreenSaverFile(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return asciiLower(std::string_view(path).substr(dot)) == ".scr";
}

// A junction or a symbolic link to a folder. What it points to lies outside
// the tree being removed (or is the tree itself, a loop), so it is removed
// as the link it is and never descended into.
inline bool isFolderLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
