#pragma once
// What every layer asks about paths and names: whether a file or a folder is
// there, and names in ASCII lower case. Only the letters A to Z are folded:
// names are in the ANSI code page, whose other letters the installer leaves
// as they are.
#include <string>
#include <string_view>

// True when `path` names an existing file (not a folder).
bool fileExists(const std::string& path);

// True when `path` names an existing folder; one trailing backslash is
// allowed. False for an empty path.
bool folderExists(const std::string& path);

char asciiLower(char c);
std::string asciiLower(std::string_view text);
