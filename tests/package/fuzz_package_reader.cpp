// Any bytes as the package after the installer's stub (the input starts at
// the package offset), read the way the start-up and the installation read
// it: the directory, the names it gives, and every used slot written out
// through the same pipeline as on Windows, with our explode in place of the
// DLL's. Nothing may crash, read out of bounds, or write more than an
// entry claims; every outcome is a code the installer knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dcl/dcl.h"
#include "dcl/dcl_c.h"
#include "package/expansion.h"
#include "package/memory_file.h"
#include "package/package_names.h"
#include "package/stored_bytes.h"

namespace {

const WriteFolders& folders(const std::string& saverName) {
  static WriteFolders f;
  f = {"C:\\WINDOWS\\SYSTEM32\\", "C:\\WINDOWS\\TEMP\\KRX1\\", "C:\\WINDOWS\\SYSTEM32\\" + saverName + " dir\\"};
  return f;
}

void require(bool condition) {
  if (!condition) std::abort();
}

bool knownReadCode(InstallError r) {
  return r == err::Success || r == err::ReadShort || r == err::ReadBeyondEnd || r == err::OutOfMemory;
}

// One entry, as extractEntry writes it.
void writeEntry(MemoryFile& file, const PackageEntry& entry) {
  const std::int64_t length = storedLength(entry);
  if (length <= 0) return;  // OutOfMemory before anything is read
  StoredBytes stored(file, entry.start, length);
  const InstallError located = stored.locate();
  require(knownReadCode(located));
  if (located != err::Success) return;
  MemoryTarget target;
  if (!entry.compressed) {
    BoundedSink sink(target, length);
    require(knownReadCode(stored.copyTo(sink)));
    require(target.bytes.size() <= static_cast<std::uint64_t>(length));
    const InstallError verdict = sinkVerdict(sink, length, static_cast<std::uint32_t>(entry.reserved));
    require(verdict == err::Success || verdict == err::SizeMismatch || verdict == err::ChecksumMismatch);
    return;
  }
  const InstallError read = stored.readWhole();
  require(knownReadCode(read));
  if (read != err::Success) return;
  static char work[dcl::kExplodeWorkSize];
  BoundedSink sink(target, entry.size);
  explodeInto(dcl_explode, work, stored.bytes(), static_cast<std::size_t>(stored.length()), sink);
  require(target.bytes.size() <= static_cast<std::uint64_t>(entry.size < 0 ? 0 : entry.size));
  require(sink.written() == static_cast<std::int64_t>(target.bytes.size()));
  const InstallError verdict = sinkVerdict(sink, entry.size, static_cast<std::uint32_t>(entry.reserved));
  require(verdict == err::Success || verdict == err::SizeMismatch || verdict == err::ChecksumMismatch);
  if (verdict == err::Success) require(static_cast<std::int64_t>(target.bytes.size()) == entry.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile file(data, size, static_cast<std::uint64_t>(packageOffset));
  std::uint8_t block[kPackageDirectorySize];
  if (file.seek(static_cast<std::uint32_t>(packageOffset)) != err::Success) std::abort();
  if (file.readExact(block, sizeof block) != err::Success) return 0;  // HeaderReadShort
  const PackageDirectory directory = decodePackageDirectory(std::span<const std::uint8_t, kPackageDirectorySize>(block));

  const WriteFolders& where = folders(saverNameOf(directory.header));
  const NameRefusal refused = checkDirectoryNames(directory, where);
  if (refused.fault != NameFault::None) return 0;  // UnsafePackageName, nothing written

  for (int slot = Slot::Compressor; slot < kSlotCount; ++slot) {
    const PackageEntry& entry = directory.entries[static_cast<std::size_t>(slot)];
    if (isEmptySlot(entry)) continue;
    const std::string name = entryNameOf(entry);
    const std::string written =
        slot == Slot::Picture ? pictureNameForMode(directory.header.installMode, name) : name;
    const EntryTarget target = entryTarget(entry.kind, written);
    if (target.folder == TargetFolder::None) continue;  // EntryKindInvalid
    // What the start-up let through is a plain name that fits.
    require(plainNameFault(target.name) == NameFault::None);
    require(target.name.find_first_of("\\/:") == std::string::npos);
    require(folderFor(target.folder, where).size() + target.name.size() <= kMaxPathLength);
    writeEntry(file, entry);
  }
  return 0;
}
