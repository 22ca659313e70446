// Any bytes as the screen-saver data file, read the way the installation
// reads it: the settings, the directory, the names, the chunk plan, and
// every entry's chunk written out through the same pipeline as on Windows,
// with our explode in place of the DLL's. Nothing may crash, read out of
// bounds, write more than a chunk claims, or write one chunk twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dcl/dcl.h"
#include "dcl/dcl_c.h"
#include "package/data_file_plan.h"
#include "package/expansion.h"
#include "package/memory_file.h"
#include "package/stored_bytes.h"

namespace {

const std::string kInstallFolder = "C:\\WINDOWS\\SYSTEM32\\Night Harbour dir\\";

void require(bool condition) {
  if (!condition) std::abort();
}

bool knownReadCode(InstallError r) {
  return r == err::Success || r == err::ReadShort || r == err::ReadBeyondEnd || r == err::OutOfMemory;
}

bool knownVerdict(InstallError r) {
  return r == err::Success || r == err::SizeMismatch || r == err::ChecksumMismatch;
}

// One entry's chunk, as expandDataFileEntry writes it; the bytes written.
std::int64_t writeChunk(MemoryFile& file, const DataFileEntry& entry) {
  ChunkHeader chunk;
  const InstallError header = readChunkHeader(file, entry, chunk);
  require(knownReadCode(header));
  if (header != err::Success || chunk.expandedSize == 0) return 0;
  const std::int64_t length = chunkDataLength(chunk);
  if (length <= 0 || chunk.expandedSize < 0) return 0;  // OutOfMemory
  StoredBytes stored(file, chunkDataStart(entry), length);
  const InstallError located = stored.locate();
  require(knownReadCode(located));
  if (located != err::Success) return 0;
  MemoryTarget target;
  BoundedSink sink(target, chunk.expandedSize);
  if (chunk.compressed) {
    const InstallError read = stored.readWhole();
    require(knownReadCode(read));
    if (read != err::Success) return 0;
    static char work[dcl::kExplodeWorkSize];
    explodeInto(dcl_explode, work, stored.bytes(), static_cast<std::size_t>(stored.length()), sink);
  } else {
    require(knownReadCode(stored.copyTo(sink)));
  }
  require(static_cast<std::int64_t>(target.bytes.size()) <= chunk.expandedSize);
  require(knownVerdict(sinkVerdict(sink, chunk.expandedSize, chunk.checksum)));
  return static_cast<std::int64_t>(target.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile file(data, size);
  SaverSettings settings;
  if (readSettingsRecord(file, settings) != err::Success) return 0;
  std::vector<DataFileEntry> slots(kDataFileDirectorySlots);
  const std::int32_t count = entryCountOf(settings);
  const InstallError read = readDirectoryRecords(file, count, slots.data());
  require(read == err::Success || read == err::DataFileCorrupt || read == err::ReadBeyondEnd);
  if (read != err::Success) return 0;

  const std::int32_t mode = mainMovieModeOf(settings);
  if (firstUnsafeEntry(slots.data(), count, kInstallFolder) != 0) return 0;  // UnsafeEntryName
  const InstallError apart = checkChunksApart(file, slots.data(), count, mode);
  require(apart == err::Success || apart == err::DataFileCorrupt);
  if (apart != err::Success) return 0;

  std::int64_t total = 0;
  for (int n = 1; n <= count; ++n) {
    if (slots[static_cast<std::size_t>(n)].name[0] == '\0') continue;
    const std::string name = dataEntryNameOf(slots[static_cast<std::size_t>(n)]);
    // What passed the names check stays inside the install folder.
    require(name.find(':') == std::string::npos && name[0] != '\\' && name[0] != '/');
    require(kInstallFolder.size() + name.size() <= kMaxPathLength);
    if (!expandsFromChunk(slots[static_cast<std::size_t>(n)], n, mode)) continue;
    total += writeChunk(file, slots[static_cast<std::size_t>(n)]);
  }
  // Chunks apart: no stored byte is expanded twice, so what is written is
  // bounded by what the file holds (an implode stream expands at most
  // about 260 times: a 518-byte match takes at least 16 bits).
  require(total <= static_cast<std::int64_t>(size) * 300 + 4096);
  return 0;
}
