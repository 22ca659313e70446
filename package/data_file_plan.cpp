/*
 * Reads the data file's settings record and directory from any ReadableFile, decides which entries
 * are expanded from chunks, checks their names, and locates each chunk's header and stored bytes.
 * Callers read the settings first, take the entry count from it, then read the directory into a
 * caller-owned array of 1,011 slots. checkChunksApart seeks to every chunk header, so the file
 * position after it is not the end of the directory.
 */
#include "package/data_file_plan.h"

#include <cstring>

#include "package/stored_memory.h"

// The record is read into a local buffer first, so a failed read leaves `settings` as it was.
InstallError readSettingsRecord(ReadableFile& file, SaverSettings& settings) {
  std::uint8_t bytes[kSaverSettingsSize];
  const InstallError result = file.readExact(bytes, sizeof bytes);
  if (result == err::Success) std::memcpy(settings.bytes, bytes, sizeof bytes);
  return result;
}

InstallError readDirectoryRecords(ReadableFile& file, std::int32_t count, DataFileEntry* slots) {
  // The slots are cleared before the count is checked, so a refused count leaves every slot zero
  // rather than holding an earlier file's entries.
  for (std::size_t n = 0; n < kDataFileDirectorySlots; ++n) slots[n] = DataFileEntry{};
  if (count < 0 || count > kMaxDataFileEntries) return err::DataFileCorrupt;
  // Slot 0 stays zero, and records are read one after another from the file's current position.
  for (int n = 1; n <= count; ++n) {
    std::uint8_t bytes[kDataFileEntrySize];
    const InstallError result = file.readExact(bytes, sizeof bytes);
    if (result != err::Success) return result;
    slots[n] = decodeDataFileEntry(std::span<const std::uint8_t, kDataFileEntrySize>(bytes));
  }
  return err::Success;
}

// With mainMovieMode 3, a named, non-alias entry 1 gives false while entry 2 gives true.
bool expandsFromChunk(const DataFileEntry& entry, int n, std::int32_t mainMovieMode) {
  if (entry.name[0] == '\0' || entry.type == kAliasEntryType) return false;
  return !(n == 1 && mainMovieMode == kMainMovieFromInstaller);
}

// The joined path is checked only when the relative name itself has no fault.
NameFault dataEntryNameFault(const std::string& name, const std::string& installFolder) {
  const NameFault fault = relativeNameFault(name);
  return fault != NameFault::None ? fault : joinedPathFault(installFolder, name);
}

// Nameless entries are skipped, and the result is 1-based, so 0 means every named entry passed.
int firstUnsafeEntry(const DataFileEntry* slots, int count, const std::string& installFolder) {
  for (int n = 1; n <= count; ++n) {
    if (slots[n].name[0] == '\0') continue;
    if (dataEntryNameFault(dataEntryNameOf(slots[n]), installFolder) != NameFault::None) return n;
  }
  return 0;
}

InstallError readChunkHeader(ReadableFile& file, const DataFileEntry& entry, ChunkHeader& chunk) {
  // A negative offset becomes a large unsigned one: -1 seeks to 4,294,967,295. After a failed seek
  // nothing is read, and `chunk` is left unchanged.
  InstallError result = file.seek(static_cast<std::uint32_t>(entry.chunkOffset));
  std::uint8_t bytes[kChunkHeaderSize];
  if (result == err::Success) result = file.readExact(bytes, sizeof bytes);
  if (result == err::Success) chunk = decodeChunkHeader(std::span<const std::uint8_t, kChunkHeaderSize>(bytes));
  return result;
}

std::int64_t chunkDataStart(const DataFileEntry& entry) {
  // The sum is 64-bit, so an offset near 4,294,967,295 plus 44 does not wrap; offset 1,000 gives
  // 1,044.
  return std::int64_t{static_cast<std::uint32_t>(entry.chunkOffset)} + static_cast<std::int64_t>(kChunkHeaderSize);
}

std::int64_t chunkDataLength(const ChunkHeader& chunk) {
  return chunk.compressed ? chunk.storedSize : chunk.expandedSize;
}

namespace {
struct ChunkSpan {
  std::int64_t begin;
  std::int64_t end;  // one past the last byte
};

// The bytes an entry's chunk takes, header and data; false for a chunk the
// expansion refuses or that writes nothing.
bool chunkSpan(ReadableFile& file, const DataFileEntry& entry, std::uint64_t fileSize, ChunkSpan& span) {
  ChunkHeader chunk;
  if (readChunkHeader(file, entry, chunk) != err::Success) return false;
  const std::int64_t length = chunkDataLength(chunk);
  // Chunks with nothing to write are not compared.
  if (chunk.expandedSize <= 0 || length <= 0) return false;
  const std::int64_t end = chunkDataStart(entry) + length;
  // `end` is at least 45 here, so the unsigned comparison is exact.
  if (static_cast<std::uint64_t>(end) > fileSize) return false;
  // The span starts at the header: an offset of 1,000 with 50 data bytes gives [1,000, 1,094).
  span = {chunkDataStart(entry) - static_cast<std::int64_t>(kChunkHeaderSize), end};
  return true;
}
}  // namespace

InstallError checkChunksApart(ReadableFile& file, const DataFileEntry* slots, int count, std::int32_t mainMovieMode) {
  std::uint64_t fileSize = 0;
  const InstallError sized = file.size(fileSize);
  if (sized != err::Success) return sized;
  StoredBuffer buffer(kDataFileDirectorySlots * sizeof(ChunkSpan));
  if (!buffer) return err::OutOfMemory;
  auto* spans = reinterpret_cast<ChunkSpan*>(buffer.get());
  int found = 0;
  // Entries whose chunk cannot be measured are skipped rather than refused.
  for (int n = 1; n <= count; ++n) {
    if (!expandsFromChunk(slots[n], n, mainMovieMode)) continue;
    ChunkSpan span{};
    if (!chunkSpan(file, slots[n], fileSize, span)) continue;
    // At most 1,010 chunks: comparing each with those before is quick.
    for (int k = 0; k < found; ++k) {
      // The spans are half-open: [1,000, 1,094) and [1,094, 1,200) pass, while [1,000, 1,094) and
      // [1,050, 1,120) are refused, even when only a header overlaps the other chunk's data.
      if (span.begin < spans[k].end && spans[k].begin < span.end) return err::DataFileCorrupt;
    }
    spans[found++] = span;
  }
  return err::Success;
}
