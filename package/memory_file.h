#pragma once
// Files in memory for the host tests and the fuzz targets (file_io.h).
#include <cstdint>
#include <cstring>
#include <vector>

#include "package/file_io.h"

// Reads bytes the caller keeps alive, as a file of `base` zero bytes
// followed by them: a package can be given without the executable before
// it.
class MemoryFile final : public ReadableFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size, std::uint64_t base = 0)
      : data_(data), size_(size), base_(base) {}

  InstallError size(std::uint64_t& bytes) override {
    bytes = base_ + size_;
    return err::Success;
  }
  InstallError seek(std::uint32_t offset) override {
    position_ = offset;
    return err::Success;
  }
  InstallError readSome(void* buffer, std::uint32_t count, std::uint32_t& got) override {
    auto* out = static_cast<std::uint8_t*>(buffer);
    got = 0;
    if (position_ < base_) {
      const std::uint64_t zeros = base_ - position_ < count ? base_ - position_ : count;
      std::memset(out, 0, static_cast<std::size_t>(zeros));
      got = static_cast<std::uint32_t>(zeros);
      position_ += zeros;
    }
    const std::uint64_t end = base_ + size_;
    if (got < count && position_ < end) {
      const std::uint64_t n = end - position_ < count - got ? end - position_ : count - got;
      std::memcpy(out + got, data_ + (position_ - base_), static_cast<std::size_t>(n));
      got += static_cast<std::uint32_t>(n);
      position_ += n;
    }
    return err::Success;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::uint64_t base_;
  std::uint64_t position_ = 0;
};

// Collects what is written; `failAfter` bytes in, every write fails with
// err::DiskWriteError, as a full disk would.
class MemoryTarget final : public WritableFile {
 public:
  explicit MemoryTarget(std::uint64_t failAfter = UINT64_MAX) : failAfter_(failAfter) {}

  InstallError writeAll(const void* buffer, std::uint32_t count) override {
    if (bytes.size() + count > failAfter_) return err::DiskWriteError;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    bytes.insert(bytes.end(), in, in + count);
    ++writes;
    return err::Success;
  }

  std::vector<std::uint8_t> bytes;
  std::size_t writes = 0;

 private:
  std::uint64_t failAfter_;
};
