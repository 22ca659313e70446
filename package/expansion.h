#pragma once
// How stored bytes become a file's bytes, on both platforms: the sink that
// stops at the length the entry or chunk claims and takes the CRC-32 of
// what it writes, and the run of an explode function (the DLL's "_explode",
// or the same function linked in on the host) that feeds it.
//
// Use: wrap the target in a BoundedSink with the claimed length, copy into
// it (StoredBytes::copyTo) or explode into it (explodeInto), then ask
// sinkVerdict whether the bytes are the ones the record describes.
#include <cstddef>
#include <cstdint>

#include "core/install_error.h"
#include "dcl/dcl_c.h"
#include "package/file_io.h"

class BoundedSink {
 public:
  // At most `limit` bytes go to `target`.
  BoundedSink(WritableFile& target, std::int64_t limit) : target_(target), limit_(limit < 0 ? 0 : limit) {}

  // Writes the bytes that fit within the limit. Once more bytes arrive than
  // the limit allows, or a write fails, nothing more is written.
  void write(const std::uint8_t* data, std::size_t count);

  bool stopped() const { return overflowed_ || writeError_ != err::Success; }
  bool overflowed() const { return overflowed_; }
  // The first write that failed, or 0.
  InstallError writeError() const { return writeError_; }
  // Bytes written to the target.
  std::int64_t written() const { return written_; }
  // CRC-32 of the bytes written.
  std::uint32_t crc() const { return ~crc_; }

 private:
  WritableFile& target_;
  std::int64_t limit_;
  std::int64_t written_ = 0;
  std::uint32_t crc_ = 0xFFFFFFFFu;
  bool overflowed_ = false;
  InstallError writeError_ = err::Success;
};

// 0, the first failed write's code, err::SizeMismatch when the bytes ran
// past the limit (or, with `exactLength`, stopped short of it), or
// err::ChecksumMismatch when `expectedCrc` is not 0 and differs from the
// CRC of what was written.
InstallError sinkVerdict(const BoundedSink& sink, std::int64_t exactLength, std::uint32_t expectedCrc);

// 0 when `expectedCrc` is 0 (no check) or equals `crc`, else
// err::ChecksumMismatch.
InstallError checksumVerdict(std::uint32_t crc, std::uint32_t expectedCrc);

// An explode function with the DLL's convention.
using ExplodeFunction = unsigned int(DCL_CDECL*)(dcl_read_fn read, dcl_write_fn write, char* work, void* param);

// Expands the `length` bytes at `stream` through `explode` (whose work area
// is `work`, kExplodeWorkSize bytes) into `sink`, and returns what the
// function returned. Once the sink has stopped, the function is given no
// more input, so a stream that expands far beyond its claim ends after at
// most one more input block instead of running to its end.
unsigned explodeInto(ExplodeFunction explode, char* work, const std::uint8_t* stream, std::size_t length,
                     BoundedSink& sink);
