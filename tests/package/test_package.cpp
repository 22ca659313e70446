/*
 * Builds reader test inputs byte by byte. A package is a zeroed stub of packageOffset bytes, the
 * encoded directory, and then the stored bytes of each used slot in slot order. A data file is the
 * settings record, the entry table, and then a chunk header plus stored bytes for each non-alias
 * item. Compression goes through dcl::implode and checksums through dcl::crc32Update. Sizes record
 * the expanded length, while offsets and stored sizes describe the bytes actually written. Each
 * directory or table is encoded only after the offsets it holds are known.
 */
#include "tests/package/test_package.h"

#include <span>

#include "dcl/dcl.h"
#include "package/byte_io.h"

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes sampleBytes(std::size_t size, unsigned seed) {
  static const char kWords[] = "screen saver movie frame settings ";
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The output holds only characters of kWords, which makes it compress well. With seed 1, i = 7
    // gives index (7 + 1) % 34 = 8.
    out[i] = static_cast<std::uint8_t>(kWords[(i * seed + i / 7) % (sizeof kWords - 1)]);
  }
  return out;
}

Bytes implodeBytes(const Bytes& data) {
  Bytes out;
  dcl::implode(data, out);
  return out;
}

// Standard CRC-32: the register starts as all ones and is inverted at the end.
std::uint32_t crcOf(const Bytes& data) { return ~dcl::crc32Update(0xFFFFFFFFu, data); }

Bytes TestPackage::build(PackageDirectory* written) const {
  Bytes out(static_cast<std::size_t>(packageOffset) + kPackageDirectorySize, 0);
  PackageDirectory dir;
  dir.header = header;
  setEntryName(dir.entries[0], kInstallerSlotName);
  // Slot 0 describes the stub itself. Its end is inclusive, so it is packageOffset - 1.
  dir.entries[0].end = packageOffset - 1;
  dir.entries[0].kind = EntryKind::Executable;
  dir.entries[0].size = packageOffset;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    PackageEntry& e = dir.entries[static_cast<std::size_t>(slot)];
    const std::optional<TestEntry>& source = slots[static_cast<std::size_t>(slot)];
    // `at` is the current end of the output, so the entries lie back to back after the directory.
    const std::int32_t at = static_cast<std::int32_t>(out.size());
    if (!source) {
      // Unused slots as the original builder leaves them.
      e.start = e.end = at;
      e.kind = EntryKind::Temp;
      e.compressed = 1;
      continue;
    }
    const Bytes stored = source->compress ? implodeBytes(source->bytes) : source->bytes;
    setEntryName(e, source->name);
    e.kind = source->kind;
    e.compressed = source->compress ? 1 : 0;
    e.start = at;
    // The end is inclusive: 10 stored bytes at 1000 give an end of 1009.
    e.end = at + static_cast<std::int32_t>(stored.size()) - 1;
    e.size = static_cast<std::int32_t>(source->bytes.size());
    if (source->checksum) e.reserved = static_cast<std::int32_t>(crcOf(source->bytes));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  // Overwrites the zeros reserved at packageOffset once every entry's offsets are set.
  writeDirectory(out, dir);
  if (written) *written = dir;
  return out;
}

void writeDirectory(Bytes& package, const PackageDirectory& directory) {
  // The fixed-extent span requires the package to hold at least packageOffset +
  // kPackageDirectorySize bytes.
  encodePackageDirectory(directory, std::span<std::uint8_t, kPackageDirectorySize>(
                                        package.data() + packageOffset, kPackageDirectorySize));
}

BuiltDataFile buildDataFile(const std::vector<TestDataItem>& items, std::int32_t mainMovieMode) {
  BuiltDataFile built;
  SaverSettings settings;
  // Every settings byte is filled with a wrapping i * 7 pattern so none of it is zero. The entry
  // count and movie mode then overwrite their own fields.
  for (std::size_t i = 0; i < kSaverSettingsSize; ++i) settings.bytes[i] = static_cast<std::uint8_t>(i * 7);
  setEntryCount(settings, static_cast<std::int32_t>(items.size()));
  setMainMovieMode(settings, mainMovieMode);
  Bytes& out = built.bytes;
  out.assign(settings.bytes, settings.bytes + kSaverSettingsSize);
  const std::size_t directoryAt = out.size();
  // The entry table is reserved as zeros before any chunk is appended, so each chunk's offset is
  // its absolute position after the table.
  out.resize(directoryAt + items.size() * kDataFileEntrySize, 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TestDataItem& item = items[i];
    DataFileEntry entry;
    entry.type = item.alias ? kAliasEntryType : 0;
    setDataEntryName(entry, item.name);
    std::uint32_t at = 0;
    if (!item.alias) {
      // `at` is the absolute offset of the chunk header. Alias items get no chunk and keep 0,
      // which is also what chunkOffsets records for them.
      at = static_cast<std::uint32_t>(out.size());
      const Bytes stored = item.compress ? implodeBytes(item.bytes) : item.bytes;
      ChunkHeader chunk;
      std::copy(kChunkMagic, kChunkMagic + 4, chunk.magic);
      chunk.expandedSize = static_cast<std::int32_t>(item.bytes.size());
      chunk.storedSize = static_cast<std::int32_t>(stored.size());
      chunk.compressed = item.compress ? 1 : 0;
      if (item.checksum) chunk.checksum = crcOf(item.bytes);
      std::uint8_t header[kChunkHeaderSize];
      encodeChunkHeader(chunk, std::span<std::uint8_t, kChunkHeaderSize>(header));
      out.insert(out.end(), header, header + kChunkHeaderSize);
      out.insert(out.end(), stored.begin(), stored.end());
    }
    entry.chunkOffset = static_cast<std::int32_t>(at);
    built.chunkOffsets.push_back(at);
    // Each entry is encoded into its own slot i of the table that was reserved earlier.
    encodeDataFileEntry(entry, std::span<std::uint8_t, kDataFileEntrySize>(
                                   out.data() + directoryAt + i * kDataFileEntrySize, kDataFileEntrySize));
  }
  return built;
}
