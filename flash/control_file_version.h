#pragma once
// A control file's version from its version resource, read through
// version.dll loaded at run time from the system folder: the installer
// imports nothing from it, so a system without it (or with one lacking an
// entry) reads "no version" instead of not starting the program.
#include <cstdint>
#include <string>

// The high words of the fixed file information's most and least significant
// parts: 7 and 19 for 7.0.19.0. Both stay as they were when the file has no
// version resource or it cannot be read.
void readControlFileVersion(const std::string& path, std::int32_t& major, std::int32_t& revision);
