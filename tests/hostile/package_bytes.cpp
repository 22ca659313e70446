/*
 * Reads and rewrites a built installer's package directory and the data file's records in place
 * within a byte string. Each edit decodes a fixed-size record through a span over the string's
 * bytes, changes it and encodes it back at the same offset, so every offset taken from the
 * directory or entry table must lie within the bytes. replaceSlot appends the new content and
 * repoints the slot's entry, leaving the old stored bytes where they were. Data-file entries are
 * numbered from 1, and each entry's chunkOffset locates its chunk header.
 */
#include "tests/hostile/package_bytes.h"

#include <span>

#include "dcl/dcl.h"

namespace hostile {

namespace {
// No bounds check: at + length must lie within the string, and callers take first<N>() so length
// must be at least N.
std::span<std::uint8_t> view(std::string& bytes, std::size_t at, std::size_t length) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()) + at, length};
}
std::span<const std::uint8_t> view(const std::string& bytes, std::size_t at, std::size_t length) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, length};
}
}  // namespace

// Seeds with all ones and inverts the result, the usual CRC-32 conditioning.
std::uint32_t crc32Of(const std::string& bytes) { return ~dcl::crc32Update(0xFFFFFFFFu, view(bytes, 0, bytes.size())); }

PackageDirectory PackageBytes::directory() const {
  return decodePackageDirectory(
      view(bytes_, static_cast<std::size_t>(packageOffset), kPackageDirectorySize).first<kPackageDirectorySize>());
}

// Fields the edit leaves alone are re-encoded exactly as decoded.
void PackageBytes::editDirectory(const std::function<void(PackageDirectory&)>& edit) {
  PackageDirectory d = directory();
  edit(d);
  encodePackageDirectory(
      d, view(bytes_, static_cast<std::size_t>(packageOffset), kPackageDirectorySize).first<kPackageDirectorySize>());
}

std::string PackageBytes::stored(int slot) const {
  const PackageEntry e = entry(slot);
  return bytes_.substr(static_cast<std::size_t>(e.start), static_cast<std::size_t>(storedLength(e)));
}

void PackageBytes::flip(std::size_t at, std::size_t count) {
  // Stops at the end of the bytes, so flipping past a cut file changes only what remains; count 0
  // changes nothing.
  for (std::size_t i = at; i < at + count && i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(bytes_[i] ^ 0x5A);
}

void PackageBytes::replaceSlot(int slot, const std::string& content) {
  // Taken before the append: with a 1000-byte file and 24 bytes of content, start is 1000, end
  // 1023 (inclusive) and size 24.
  const auto start = static_cast<std::int32_t>(bytes_.size());
  bytes_ += content;
  editDirectory([&](PackageDirectory& d) {
    PackageEntry& e = d.entries[static_cast<std::size_t>(slot)];
    e.start = start;
    e.end = start + static_cast<std::int32_t>(content.size()) - 1;
    e.compressed = 0;
    e.size = static_cast<std::int32_t>(content.size());
    e.reserved = static_cast<std::int32_t>(crc32Of(content));
  });
}

std::int32_t DataFileBytes::readI32(std::size_t at) const {
  std::uint32_t v = 0;
  // Little-endian: bytes 01 00 00 00 read as 1.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

void DataFileBytes::putI32(std::size_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::int32_t DataFileBytes::entryCount() const { return readI32(kEntryCountOffset); }
void DataFileBytes::setEntryCount(std::int32_t count) { putI32(kEntryCountOffset, count); }

DataFileEntry DataFileBytes::entry(int n) const {
  return decodeDataFileEntry(view(bytes, entryOffset(n), kDataFileEntrySize).first<kDataFileEntrySize>());
}

void DataFileBytes::setEntry(int n, const DataFileEntry& e) {
  encodeDataFileEntry(e, view(bytes, entryOffset(n), kDataFileEntrySize).first<kDataFileEntrySize>());
}

ChunkHeader DataFileBytes::chunk(int n) const {
  const auto at = static_cast<std::size_t>(entry(n).chunkOffset);
  return decodeChunkHeader(view(bytes, at, kChunkHeaderSize).first<kChunkHeaderSize>());
}

void DataFileBytes::setChunk(int n, const ChunkHeader& c) {
  const auto at = static_cast<std::size_t>(entry(n).chunkOffset);
  encodeChunkHeader(c, view(bytes, at, kChunkHeaderSize).first<kChunkHeaderSize>());
}

int DataFileBytes::firstStored(bool compressed) const {
  // Entry numbers run from 1 to entryCount; alias entries and nameless ones are skipped before
  // their chunk header is read, and 0 is never a valid entry number.
  for (int n = 1; n <= entryCount(); ++n) {
    const DataFileEntry e = entry(n);
    if (e.type == kAliasEntryType || e.name[0] == '\0') continue;
    const ChunkHeader c = chunk(n);
    if (c.expandedSize > 0 && (c.compressed != 0) == compressed) return n;
  }
  return 0;
}

}  // namespace hostile
