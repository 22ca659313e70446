#pragma once
// A built installer's bytes and the ways a test damages them: the package
// directory rewritten field by field, the file cut, stored bytes flipped,
// a slot's content replaced by other bytes appended at the end (stored,
// with its length and CRC-32 made to match, so that only what the test
// changed lies), and the screen-saver data file's records found and edited.
#include <cstdint>
#include <functional>
#include <string>

#include "package/data_file_format.h"
#include "package/package_format.h"

namespace hostile {

class PackageBytes {
 public:
  explicit PackageBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  PackageDirectory directory() const;
  void editDirectory(const std::function<void(PackageDirectory&)>& edit);
  PackageEntry entry(int slot) const { return directory().entries[static_cast<std::size_t>(slot)]; }
  // The stored bytes of a slot, as the file holds them.
  std::string stored(int slot) const;

  void cutAt(std::size_t size) { bytes_.resize(size < bytes_.size() ? size : bytes_.size()); }
  // XORs `count` bytes from an absolute offset with 0x5A.
  void flip(std::size_t at, std::size_t count);
  // The slot's stored bytes become `content`, appended at the end of the
  // file, stored plain; its size and CRC-32 follow the content.
  void replaceSlot(int slot, const std::string& content);

 private:
  std::string bytes_;
};

std::uint32_t crc32Of(const std::string& bytes);

// The data file's records within its bytes.
struct DataFileBytes {
  std::string bytes;

  std::int32_t entryCount() const;
  void setEntryCount(std::int32_t count);
  std::size_t entryOffset(int n) const {
    return kSaverSettingsSize + kDataFileEntrySize * static_cast<std::size_t>(n - 1);
  }
  DataFileEntry entry(int n) const;
  void setEntry(int n, const DataFileEntry& entry);
  ChunkHeader chunk(int n) const;
  void setChunk(int n, const ChunkHeader& chunk);
  // The first entry with stored data, compressed or plain; 0 when none.
  int firstStored(bool compressed) const;
  std::int32_t readI32(std::size_t at) const;
  void putI32(std::size_t at, std::int32_t value);
};

}  // namespace hostile
