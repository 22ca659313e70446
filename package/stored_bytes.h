#pragma once
// The stored bytes of a package entry or of a data-file chunk, and the steps
// that turn them into a file. Both callers run the same steps, each in the
// order its format fixes:
//
//   locate        the bytes lie inside the file they are read from
//   readWhole     they are read into one buffer of their length
//   expandTo      an implode stream is expanded through the compressor
//   checkExpandedLength   the expanded file has the length its record gives
//   copyTo        or: plain bytes are copied to the target in blocks
//
// The checks come first because a damaged offset or length read from the
// file must not become a huge allocation or a read past its end.
#include <cstdint>
#include <string>

#include "core/heap_buffer.h"
#include "core/install_error.h"
#include "package/compressor.h"
#include "system/win_file.h"

class StoredBytes {
 public:
  // `length` bytes from `start` (a file offset) of an open file.
  StoredBytes(WinFile& file, std::int64_t start, std::int64_t length)
      : file_(file), start_(start), length_(length) {}

  // Checks that the bytes lie inside the file and positions it at their
  // start: 0, err::ReadShort, or the system's number when the file's size
  // cannot be read or it cannot be positioned.
  InstallError locate();

  // After locate: the bytes into a buffer of their length. 0,
  // err::OutOfMemory, or the read's code (err::ReadBeyondEnd when the file
  // ends first).
  InstallError readWhole();

  // After readWhole: TCompressor::Expand of the buffer into `targetPath`,
  // whose result this is.
  InstallError expandTo(TCompressor& compressor, const std::string& targetPath);

  // After locate: the bytes as they are into `target`, in blocks, without
  // holding them whole. 0, err::OutOfMemory for the block, the read's or the
  // write's code, or err::ReadBeyondEnd when the file ends first.
  InstallError copyTo(WinFile& target);

 private:
  WinFile& file_;
  std::int64_t start_;
  std::int64_t length_;
  HeapBuffer buffer_;
};

// The integrity check of expanded data: 0 when `targetPath` is a file of
// `expectedLength` bytes, err::FileNotFound when there is no such file,
// err::SizeMismatch when its length differs.
InstallError checkExpandedLength(const std::string& targetPath, std::int64_t expectedLength);
