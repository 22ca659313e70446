/*
 * Converts the data file's fixed-size records between raw bytes and the structs of
 * data_file_format.h, field by field in layout order. It also reads and writes the two i32 fields
 * of the settings record at their fixed offsets and leaves every other byte of the record
 * untouched. Entry names are kept as zero-ended text inside a 256-byte field.
 */
#include "package/data_file_format.h"

#include <cstring>

#include "package/byte_io.h"

namespace {
// Only the two offsets 212 and 1204 are passed here, and each has four bytes of room inside the
// 1,240-byte record.
std::int32_t readI32At(const SaverSettings& s, std::size_t at) {
  ByteReader r(std::span<const std::uint8_t>(s.bytes + at, 4));
  return r.i32();
}
void writeI32At(SaverSettings& s, std::size_t at, std::int32_t v) {
  ByteWriter w(std::span<std::uint8_t>(s.bytes + at, 4));
  w.i32(v);
}
}  // namespace

std::int32_t entryCountOf(const SaverSettings& s) { return readI32At(s, kEntryCountOffset); }
std::int32_t mainMovieModeOf(const SaverSettings& s) { return readI32At(s, kMainMovieModeOffset); }
void setEntryCount(SaverSettings& s, std::int32_t count) { writeI32At(s, kEntryCountOffset, count); }
void setMainMovieMode(SaverSettings& s, std::int32_t mode) { writeI32At(s, kMainMovieModeOffset, mode); }

// The fields take 1 + 1 + 256 + 2 + 4 = 264 bytes, so the fixed-extent span is consumed exactly;
// chunkOffset comes from bytes 260 to 263.
DataFileEntry decodeDataFileEntry(std::span<const std::uint8_t, kDataFileEntrySize> bytes) {
  ByteReader r(bytes);
  DataFileEntry e;
  e.type = r.u8();
  e.saverByte = r.u8();
  r.bytes(e.name, kDataFileNameSize);
  r.bytes(e.zero, sizeof e.zero);
  e.chunkOffset = r.i32();
  return e;
}

void encodeDataFileEntry(const DataFileEntry& e, std::span<std::uint8_t, kDataFileEntrySize> out) {
  ByteWriter w(out);
  w.u8(e.type);
  w.u8(e.saverByte);
  w.bytes(e.name, kDataFileNameSize);
  w.bytes(e.zero, sizeof e.zero);
  w.i32(e.chunkOffset);
}

// The fields take 4 + 4 + 4 + 4 + 4 + 24 = 44 bytes, matching kChunkHeaderSize.
ChunkHeader decodeChunkHeader(std::span<const std::uint8_t, kChunkHeaderSize> bytes) {
  ByteReader r(bytes);
  ChunkHeader c;
  r.bytes(c.magic, sizeof c.magic);
  c.checksum = r.u32();
  c.expandedSize = r.i32();
  c.storedSize = r.i32();
  c.compressed = r.i32();
  r.bytes(c.zero, sizeof c.zero);
  return c;
}

void encodeChunkHeader(const ChunkHeader& c, std::span<std::uint8_t, kChunkHeaderSize> out) {
  ByteWriter w(out);
  w.bytes(c.magic, sizeof c.magic);
  w.u32(c.checksum);
  w.i32(c.expandedSize);
  w.i32(c.storedSize);
  w.i32(c.compressed);
  w.bytes(c.zero, sizeof c.zero);
}

// A field with no zero byte yields all 256 bytes as the name, and "a.txt" followed by zeros yields
// 5 characters.
std::string dataEntryNameOf(const DataFileEntry& entry) {
  const void* zero = std::memchr(entry.name, 0, kDataFileNameSize);
  const std::size_t n =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - entry.name) : kDataFileNameSize;
  return std::string(entry.name, n);
}

// A name of 256 bytes or more is refused so that at least one zero byte is left; a 255-byte name
// ends at byte 255. Clearing the field first removes the tail of a longer earlier name.
bool setDataEntryName(DataFileEntry& entry, std::string_view name) {
  if (name.size() >= kDataFileNameSize) return false;
  std::memset(entry.name, 0, kDataFileNameSize);
  std::memcpy(entry.name, name.data(), name.size());
  return true;
}
