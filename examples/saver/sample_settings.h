#pragma once
// The sample saver's own part of its settings record ("saver.dat", the
// 1,240-byte record the installer writes beside the saver's files; its
// layout is package/data_file_format.h). The installer keeps the files'
// names only in the data file, which it deletes afterwards, so the saver
// learns its main movie's name from here:
//
//   offset  size  field
//   0       212   main movie: the name of data-file entry 1, relative to
//                 the saver's folder, zero-terminated (sub-folders with "\")
//   212     4     entryCount (the installer's)
//   1204    4     mainMovieMode (the installer's)
//
// examples/common/make_settings.py writes the samples' record; every other
// byte is zero.
#include <cstddef>
#include <string>

#include "package/data_file_format.h"

inline constexpr std::size_t kMainMovieNameOffset = 0;
inline constexpr std::size_t kMainMovieNameSize = kEntryCountOffset;
static_assert(kMainMovieNameOffset + kMainMovieNameSize <= kEntryCountOffset);

// The main movie's name as the record holds it; empty when it holds none,
// when the field has no terminating zero, or when the name is not a plain
// name relative to the saver's folder (package/name_rules.h: no drive, no
// "..", no device).
std::string mainMovieNameOf(const SaverSettings& settings);

// Writes the name into the record (for tests and tools); false when it does
// not fit with its terminating zero.
bool setMainMovieName(SaverSettings& settings, const std::string& name);
