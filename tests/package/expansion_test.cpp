// The reading and expansion pipeline over memory, as the installer runs it
// over files: bounds before reads, expansions that stop at the length their
// record claims, checksums, failed allocations and writes, and loops that
// end with their input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "dcl/dcl.h"
#include "dcl/dcl_c.h"
#include "package/data_file_plan.h"
#include "package/expansion.h"
#include "package/memory_file.h"
#include "package/stored_bytes.h"
#include "package/stored_memory.h"
#include "tests/package/test_package.h"
#include "tests/support/case_name.h"

namespace {

// Makes every allocation of package memory above `limit` bytes fail while
// it lives.
class FailingAllocations {
 public:
  // The hook is a lambda that captures nothing, so it reads the limit through the static member,
  // and the constructor has to set that member before installing the hook.
  explicit FailingAllocations(std::size_t limit) {
    limit_ = limit;
    // Requests of exactly the limit still go to malloc. With a limit of 1000, a 1000-byte request
    // succeeds and a 1001-byte request gets nullptr.
    setAllocationHookForTests([](std::size_t n) -> void* { return n > limit_ ? nullptr : std::malloc(n); });
  }
  // Hands the hook nullptr at scope end, so later tests in the process do not inherit the limit.
  ~FailingAllocations() { setAllocationHookForTests(nullptr); }

 private:
  // Shared by every instance, so two live instances share the most recent limit, and destroying
  // either one clears the hook.
  static inline std::size_t limit_ = 0;
};

// Counts the input the library takes, around the same explode the DLL
// exports.
struct CountingExplode {
  // Kept static because read has the library's plain callback signature and no place for its own
  // state. The library's param is forwarded unchanged to the wrapped read.
  static inline dcl_read_fn innerRead = nullptr;
  static inline std::size_t delivered = 0;

  // Passes each request to the library's own reader and adds the byte count it returned to
  // delivered.
  static unsigned int DCL_CDECL read(char* buffer, unsigned int* size, void* param) {
    const unsigned int n = innerRead(buffer, size, param);
    delivered += n;
    return n;
  }
  // Resets the count and records the reader before each expansion, so delivered covers this call
  // alone.
  static unsigned int DCL_CDECL explode(dcl_read_fn readFn, dcl_write_fn writeFn, char* work, void* param) {
    innerRead = readFn;
    delivered = 0;
    return dcl_explode(read, writeFn, work, param);
  }
};

// The sink's verdict, the code the explode function returned, and the bytes that reached the
// target.
struct Expansion {
  InstallError verdict;
  unsigned library;
  std::vector<std::uint8_t> written;
};

// The claimed length bounds the sink. The work area is static, so it stays off the stack and is
// reused by every call.
Expansion explode(const Bytes& stream, std::int64_t claimed, std::uint32_t crc = 0,
                  ExplodeFunction function = dcl_explode) {
  static char work[dcl::kExplodeWorkSize];
  MemoryTarget target;
  BoundedSink sink(target, claimed);
  const unsigned library = explodeInto(function, work, stream.data(), stream.size(), sink);
  // The verdict is taken only after the library has returned, when the sink has seen everything it
  // will get.
  return {sinkVerdict(sink, claimed, crc), library, target.bytes};
}

// --- expansions -----------------------------------------------------------------

TEST(Expansion, AWholeStreamOfItsClaimedLengthWithItsChecksum) {
  // Round trip: the library returns 0, and the verdict is 0 when the length and checksum both
  // match.
  const Bytes data = sampleBytes(100000, 3);
  const Expansion e = explode(implodeBytes(data), 100000, crcOf(data));
  EXPECT_EQ(e.verdict, 0);
  EXPECT_EQ(e.library, 0u);
  EXPECT_TRUE(e.written == data);
}

// A checksum of 0 skips the check. Flipping the lowest bit of the real checksum makes it differ,
// and the verdict becomes ChecksumMismatch.
TEST(Expansion, AChecksumOfZeroIsNoCheckAndAnyOtherMustMatch) {
  const Bytes data = sampleBytes(5000, 4);
  EXPECT_EQ(explode(implodeBytes(data), 5000, 0).verdict, 0);
  EXPECT_EQ(explode(implodeBytes(data), 5000, crcOf(data) ^ 1).verdict, err::ChecksumMismatch);
}

TEST(Expansion, StopsWritingAtTheClaimedLengthAndStarvesTheLibrary) {
  // 16 MB of zeros in a stream of some tens of kilobytes.
  const Bytes bomb = implodeBytes(Bytes(16u << 20, 0));
  // Keeps the ratio extreme: under 1 MB of input expands to 16 MB.
  ASSERT_LT(bomb.size(), 1u << 20);
  // The sink accepts only 1000 bytes. After that the library is told to stop and reports Abort,
  // and 1000 is not 16 MB, so the verdict is SizeMismatch.
  const Expansion e = explode(bomb, 1000, 0, CountingExplode::explode);
  EXPECT_EQ(e.verdict, err::SizeMismatch);
  EXPECT_EQ(e.written.size(), 1000u);
  EXPECT_EQ(e.library, static_cast<unsigned>(dcl::Result::Abort));
  // The library read at most a block or two past the point where the sink
  // stopped, not the whole stream.
  EXPECT_LE(CountingExplode::delivered, 3u * 2048u);
}

// With half the stream gone, the library runs out of input and aborts. Fewer than 50000 bytes
// arrive, so the verdict is SizeMismatch.
TEST(Expansion, ACutStreamEndsShortAndIsASizeMismatch) {
  const Bytes data = sampleBytes(50000, 5);
  Bytes stream = implodeBytes(data);
  stream.resize(stream.size() / 2);
  const Expansion e = explode(stream, 50000);
  EXPECT_EQ(e.verdict, err::SizeMismatch);
  EXPECT_EQ(e.library, static_cast<unsigned>(dcl::Result::Abort));
  EXPECT_LT(e.written.size(), data.size());
}

TEST(Expansion, NoStreamAtAllWritesNothing) {
  // An empty stream, one zero byte and four sevens. The library refuses all three, so 0 bytes are
  // written against the 10 claimed.
  for (const Bytes& stream : {Bytes{}, Bytes{0}, Bytes{7, 7, 7, 7}}) {
    const Expansion e = explode(stream, 10);
    EXPECT_NE(e.library, 0u);
    EXPECT_TRUE(e.written.empty());
    EXPECT_EQ(e.verdict, err::SizeMismatch);
  }
}

TEST(Expansion, AFailedWriteStopsEverythingAndIsTheWritesCode) {
  const Bytes data = sampleBytes(100000, 6);
  const Bytes stream = implodeBytes(data);
  static char work[dcl::kExplodeWorkSize];
  // The target accepts at most 10000 bytes, and its next write fails.
  MemoryTarget full(10000);  // the disk fills 10,000 bytes in
  BoundedSink sink(full, 100000);
  explodeInto(dcl_explode, work, stream.data(), stream.size(), sink);
  EXPECT_EQ(sink.writeError(), err::DiskWriteError);
  // The write error outranks the length and checksum checks even though the checksum is right.
  EXPECT_EQ(sinkVerdict(sink, 100000, crcOf(data)), err::DiskWriteError);
  EXPECT_LE(full.bytes.size(), 10000u);
  // The sink counts only what the target took, never what it was offered.
  EXPECT_EQ(sink.written(), static_cast<std::int64_t>(full.bytes.size()));
}

// --- stored bytes -------------------------------------------------------------------

struct LocateCase {
  // Labels each instantiated case.
  const char* name;
  std::int64_t start;
  std::int64_t length;
  InstallError expected;
};

// The file is 100 bytes, so start plus length must stay within it. LastByte gives 99+1=100 and
// passes. OnePastTheEnd gives 99+2=101 and fails. Negative starts and negative lengths fail as
// well.
const LocateCase kLocateCases[] = {
    {"Whole", 0, 100, 0},
    {"LastByte", 99, 1, 0},
    {"OnePastTheEnd", 99, 2, err::ReadShort},
    {"StartBeyondTheEnd", 1000, 1, err::ReadShort},
    {"NegativeStart", -1, 10, err::ReadShort},
    {"NegativeLength", 10, -5, err::ReadShort},
    {"LargestLength", 0, 0x7FFFFFFF, err::ReadShort},
};

class Locate : public testing::TestWithParam<LocateCase> {};

// locate judges the range from the file's size before reading anything.
TEST_P(Locate, ChecksAgainstTheFileFirst) {
  const Bytes file = sampleBytes(100);
  MemoryFile source(file.data(), file.size());
  StoredBytes stored(source, GetParam().start, GetParam().length);
  EXPECT_EQ(stored.locate(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bounds, Locate, testing::ValuesIn(kLocateCases), CaseName());

// Copies bytes 1000 to 150999 of a 200000-byte file. sinkVerdict can be asked twice because the
// sink keeps the checksum of what it wrote.
TEST(StoredBytes, ACopyTakesTheChecksumOfWhatItWrites) {
  const Bytes file = sampleBytes(200000, 7);
  MemoryFile source(file.data(), file.size());
  StoredBytes stored(source, 1000, 150000);
  ASSERT_EQ(stored.locate(), 0);
  MemoryTarget target;
  BoundedSink sink(target, 150000);
  ASSERT_EQ(stored.copyTo(sink), 0);
  const Bytes expected(file.begin() + 1000, file.begin() + 151000);
  EXPECT_TRUE(target.bytes == expected);
  EXPECT_EQ(sinkVerdict(sink, 150000, crcOf(expected)), 0);
  EXPECT_EQ(sinkVerdict(sink, 150000, crcOf(expected) + 1), err::ChecksumMismatch);
}

// Shrunk reports 5000 bytes while only 1000 can be read, so locate passes and the reads then run
// out.
TEST(StoredBytes, AFileThatEndsDuringTheCopyIsReadBeyondEnd) {
  const Bytes file = sampleBytes(1000);
  // The file says it is longer than what can be read from it (it shrank).
  class Shrunk final : public ReadableFile {
   public:
    explicit Shrunk(MemoryFile& inner) : inner_(inner) {}
    // Always claims 5000, whatever the inner file holds.
    InstallError size(std::uint64_t& bytes) override {
      bytes = 5000;
      return err::Success;
    }
    InstallError seek(std::uint32_t offset) override { return inner_.seek(offset); }
    InstallError readSome(void* b, std::uint32_t n, std::uint32_t& got) override { return inner_.readSome(b, n, got); }

   private:
    MemoryFile& inner_;
  };
  MemoryFile inner(file.data(), file.size());
  Shrunk source(inner);
  StoredBytes stored(source, 0, 5000);
  ASSERT_EQ(stored.locate(), 0);
  MemoryTarget target;
  BoundedSink sink(target, 5000);
  // Both the block copy and the whole read report ReadBeyondEnd rather than a short success.
  EXPECT_EQ(stored.copyTo(sink), err::ReadBeyondEnd);
  EXPECT_EQ(stored.readWhole(), err::ReadBeyondEnd);
}

// Every allocation over 1000 bytes fails here. readWhole needs a 50000-byte buffer. copyTo fails
// even for 500 bytes, so its block must be larger than 1000.
TEST(StoredBytes, AllocationsThatFailAreOutOfMemory) {
  const Bytes file = sampleBytes(100000);
  MemoryFile source(file.data(), file.size());
  FailingAllocations failing(1000);
  StoredBytes whole(source, 0, 50000);
  ASSERT_EQ(whole.locate(), 0);
  EXPECT_EQ(whole.readWhole(), err::OutOfMemory);  // the buffer of its length
  StoredBytes copied(source, 0, 500);
  ASSERT_EQ(copied.locate(), 0);
  MemoryTarget target;
  BoundedSink sink(target, 500);
  EXPECT_EQ(copied.copyTo(sink), err::OutOfMemory);  // the copy block
  // The failure comes before any byte reaches the target.
  EXPECT_TRUE(target.bytes.empty());
}

// A 10-byte stub of zeros precedes the 7 bytes of "package", giving a size of 10+7=17. Seeking to
// 5 and reading 12 yields 5 zeros and then the tail, which ends the file, so one more byte is
// ReadBeyondEnd.
TEST(StoredBytes, AStubBeforeThePackageReadsAsZeros) {
  const Bytes tail = bytesOf("package");
  MemoryFile file(tail.data(), tail.size(), 10);
  std::uint64_t size = 0;
  ASSERT_EQ(file.size(size), 0);
  EXPECT_EQ(size, 17u);
  std::uint8_t bytes[17];
  ASSERT_EQ(file.seek(5), 0);
  EXPECT_EQ(file.readExact(bytes, 12), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 12), std::string(5, '\0') + "package");
  EXPECT_EQ(file.readExact(bytes, 1), err::ReadBeyondEnd);
}

// --- the data file's directory and chunks -----------------------------------------------

struct DataFile {
  // file points into this object's own bytes_, so bytes_ must be declared, and built, first.
  explicit DataFile(const Bytes& bytes) : bytes_(bytes), file(bytes_.data(), bytes_.size()) {}
  // The directory is read only after the settings succeed, using the entry count they hold.
  InstallError read() {
    InstallError result = readSettingsRecord(file, settings);
    if (result == 0) result = readDirectoryRecords(file, entryCountOf(settings), slots.data());
    return result;
  }
  Bytes bytes_;
  MemoryFile file;
  SaverSettings settings;
  // Entries land from index 1, since the tests read slots[1] as the first entry.
  std::vector<DataFileEntry> slots = std::vector<DataFileEntry>(kDataFileDirectorySlots);
};

// Little-endian: 0x7FFFFF00 is written as 00 FF FF 7F starting at byte at.
void put32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Each bad count must be refused before any record is read, which is why slots[1] stays unnamed.
TEST(DataFilePlan, EntryCountsOutsideTheDirectoryReadNothing) {
  for (std::int32_t count : {-1, 1011, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)}) {
    Bytes bytes = buildDataFile({{"main.swf", bytesOf("movie")}}).bytes;
    put32(bytes, kEntryCountOffset, count);
    DataFile d(bytes);
    EXPECT_EQ(d.read(), err::DataFileCorrupt) << count;
    EXPECT_EQ(d.slots[1].name[0], '\0');
  }
}

// Distinct chunks, including empty ones and flagged entries, pass the check with mode 0.
TEST(DataFilePlan, ChunksBackToBackAreApart) {
  DataFile d(buildDataFile({{"a.txt", sampleBytes(100)},
                            {"b.swf", sampleBytes(3000), true},
                            {"alias.swf", {}, false, true},
                            {"empty.txt", {}},
                            {"c.txt", sampleBytes(1)}})
                 .bytes);
  ASSERT_EQ(d.read(), 0);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), 5, 0), 0);
}

TEST(DataFilePlan, AThousandAndTenEntriesSharingAChunkAreRefused) {
  // Each default item has an empty name and no bytes.
  std::vector<TestDataItem> items(kMaxDataFileEntries, {"", {}});
  // A 1 MB expansion that every other entry would repeat if sharing were allowed.
  items[0] = {"main.swf", implodeBytes(Bytes(1u << 20, 'z')), false};
  for (int i = 1; i < kMaxDataFileEntries; ++i) items[static_cast<std::size_t>(i)].name = "f" + std::to_string(i);
  BuiltDataFile built = buildDataFile(items);
  // Every entry points at the first chunk.
  for (int i = 1; i < kMaxDataFileEntries; ++i) {
    // Byte 260 of each directory record is the entry's chunk offset, which is rewritten here to
    // the first chunk's.
    put32(built.bytes, kSaverSettingsSize + static_cast<std::size_t>(i) * kDataFileEntrySize + 260,
          static_cast<std::int32_t>(built.chunkOffsets[0]));
  }
  DataFile d(built.bytes);
  ASSERT_EQ(d.read(), 0);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), kMaxDataFileEntries, 0), err::DataFileCorrupt);
}

// Entries that would write nothing, or would fail on reading, are not refused by the plan.
TEST(DataFilePlan, OverlapsThatCannotWriteAreLeftToTheExpansion) {
  BuiltDataFile built = buildDataFile({{"a.txt", sampleBytes(100)}, {"b.txt", sampleBytes(100)},
                                       {"c.txt", {}}, {"d.txt", {}}});
  // c and d share an empty chunk; b's chunk lies beyond the file.
  put32(built.bytes, kSaverSettingsSize + 3 * kDataFileEntrySize + 260, static_cast<std::int32_t>(built.chunkOffsets[2]));
  // An offset far past the end of the file; only the later read of its chunk fails.
  put32(built.bytes, kSaverSettingsSize + kDataFileEntrySize + 260, 0x7FFFFF00);
  DataFile d(built.bytes);
  ASSERT_EQ(d.read(), 0);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), 4, 0), 0);
}

// b takes main.swf's chunk. That is corrupt when main.swf also expands from it, but allowed when
// the main movie comes from the installer.
TEST(DataFilePlan, TheMainMovieFromTheInstallerReadsNoChunk) {
  BuiltDataFile built = buildDataFile({{"main.swf", sampleBytes(100)}, {"b.txt", sampleBytes(100)}});
  put32(built.bytes, kSaverSettingsSize + kDataFileEntrySize + 260, static_cast<std::int32_t>(built.chunkOffsets[0]));
  DataFile d(built.bytes);
  ASSERT_EQ(d.read(), 0);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), 2, 0), err::DataFileCorrupt);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), 2, kMainMovieFromInstaller), 0);
}

// Entries must be apart and every allocation over 100 bytes fails. One entry is enough to need
// memory the plan cannot get.
TEST(DataFilePlan, TheChunkPlanNeedsItsMemory) {
  DataFile d(buildDataFile({{"a.txt", sampleBytes(100)}}).bytes);
  ASSERT_EQ(d.read(), 0);
  FailingAllocations failing(100);
  EXPECT_EQ(checkChunksApart(d.file, d.slots.data(), 1, 0), err::OutOfMemory);
}

TEST(DataFilePlan, TheFirstUnsafeName) {
  DataFile d(buildDataFile({{"main.swf", bytesOf("m")},
                            {"", bytesOf("unnamed")},
                            {"sub\\ok.txt", bytesOf("o")},
                            {"sub\\con.txt", bytesOf("x")},
                            {"..\\late.txt", bytesOf("y")}})
                 .bytes);
  // Counting from 1, the unnamed entry 2 is skipped. Entry 4 uses the device name con and is
  // reported before entry 5's ".." escape.
  ASSERT_EQ(d.read(), 0);
  const std::string folder = "C:\\WINDOWS\\SYSTEM32\\Saver dir\\";
  EXPECT_EQ(firstUnsafeEntry(d.slots.data(), 5, folder), 4);
  EXPECT_EQ(firstUnsafeEntry(d.slots.data(), 3, folder), 0);
  // A 252-character folder plus entry 1's 8-character name, 260 in all, is already too long.
  EXPECT_EQ(firstUnsafeEntry(d.slots.data(), 3, std::string(251, 'f') + "\\"), 1);  // too long there
}

TEST(DataFilePlan, AChunkHeaderAtTheEndOfTheFileIsReadBeyondEnd) {
  DataFile d(buildDataFile({{"a.txt", sampleBytes(10)}}).bytes);
  ASSERT_EQ(d.read(), 0);
  ChunkHeader chunk;
  DataFileEntry entry = d.slots[1];
  // A well-placed header reads back the 10 bytes the entry expands to.
  EXPECT_EQ(readChunkHeader(d.file, entry, chunk), 0);
  EXPECT_EQ(chunk.expandedSize, 10);
  // Leaves only 43 bytes after the offset, fewer than a header needs.
  entry.chunkOffset = static_cast<std::int32_t>(d.bytes_.size() - 43);
  EXPECT_EQ(readChunkHeader(d.file, entry, chunk), err::ReadBeyondEnd);
  // A negative offset is refused rather than read before the file's start.
  entry.chunkOffset = -44;
  EXPECT_EQ(readChunkHeader(d.file, entry, chunk), err::ReadBeyondEnd);
}

}  // namespace
