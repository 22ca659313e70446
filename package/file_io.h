#pragma once
// The files the package code reads and writes, as it sees them: the package
// copy or the data file to read from, and the target an entry is written
// to. The installer gives it Win32 files (win_file_io.h); the host tests
// and the fuzz targets give it memory (memory_file.h), so that the same
// reading code runs on both.
//
// Codes as system/win_file.h gives them: 0, the system's error number,
// err::ReadBeyondEnd for a block read that ends early, err::DiskWriteError
// for a block write that ends early.
#include <cstdint>

#include "core/install_error.h"

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  virtual InstallError size(std::uint64_t& bytes) = 0;
  // Any offset below 4 GB; a later read there finds the end of the file.
  virtual InstallError seek(std::uint32_t offset) = 0;
  // Up to `count` bytes; `got` says how many arrived (0 at the end).
  virtual InstallError readSome(void* buffer, std::uint32_t count, std::uint32_t& got) = 0;

  // Exactly `count` bytes, or err::ReadBeyondEnd when the file ends first.
  InstallError readExact(void* buffer, std::uint32_t count) {
    std::uint32_t got = 0;
    const InstallError result = readSome(buffer, count, got);
    if (result != err::Success) return result;
    return got == count ? err::Success : err::ReadBeyondEnd;
  }
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // All `count` bytes, or the write's code.
  virtual InstallError writeAll(const void* buffer, std::uint32_t count) = 0;
};
