#pragma once
// The stored bytes of a package entry or of a data-file chunk, and the steps
// that turn them into a file. Both callers run the same steps, each in the
// order its format fixes:
//
//   locate        the bytes lie inside the file they are read from
//   readWhole     they are read into one buffer of their length
//   explodeInto   an implode stream is expanded (expansion.h)
//   copyTo        or: plain bytes are copied to the target in blocks
//
// The checks come first because a damaged offset or length read from the
// file must not become a huge allocation or a read past its end. Portable:
// the file is whatever file_io.h gives.
#include <cstdint>

#include "core/install_error.h"
#include "package/expansion.h"
#include "package/file_io.h"
#include "package/stored_memory.h"

class StoredBytes {
 public:
  // `length` bytes from `start` (a file offset) of an open file.
  StoredBytes(ReadableFile& file, std::int64_t start, std::int64_t length)
      : file_(file), start_(start), length_(length) {}

  // Checks that the bytes lie inside the file and positions it at their
  // start: 0, err::ReadShort, or the system's number when the file's size
  // cannot be read or it cannot be positioned.
  InstallError locate();

  // After locate: the bytes into a buffer of their length. 0,
  // err::OutOfMemory, or the read's code (err::ReadBeyondEnd when the file
  // ends first).
  InstallError readWhole();
  const std::uint8_t* bytes() const { return buffer_.get(); }
  std::int64_t length() const { return length_; }

  // After locate: the bytes as they are into `sink`, in blocks, without
  // holding them whole. 0, err::OutOfMemory for the block, the read's code,
  // or err::ReadBeyondEnd when the file ends first; a failed write stops
  // the copy and stays in the sink.
  InstallError copyTo(BoundedSink& sink);

 private:
  ReadableFile& file_;
  std::int64_t start_;
  std::int64_t length_;
  StoredBuffer buffer_;
};
