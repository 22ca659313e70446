// Every example package, built and read back two ways: by the format module
// and by a reader of the test's own that walks the raw bytes at the fixed
// offsets (slot 0, unused slots, entries back to back, kinds, CRCs checked
// with zlib's crc32). Then verify finds nothing, extract gives back every
// input byte for byte, and repack keeps every slot's bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "dcl/dcl.h"
#include "package/data_file_format.h"
#include "package/package_format.h"
#include "tests/saverpack/test_support.h"
#include "tests/support/case_name.h"
#include "tools/saverpack/lib/byte_source.h"
#include "tools/saverpack/lib/extractor.h"
#include "tools/saverpack/lib/manifest.h"
#include "tools/saverpack/lib/repacker.h"
#include "tools/saverpack/lib/verifier.h"

namespace {

using sptest::Bytes;
using sptest::i32At;
using sptest::u32At;

// Each case is one example manifest and the three header bytes its package must carry: the install
// mode at header offset 0, the licence flag at 1 and the read-me flag at 2 (Picture gives 1, 1, 1;
// Jpeg gives 8, 0, 0).
struct ExampleCase {
  std::string name;
  std::string manifest;  // below examples/
  std::uint8_t mode;
  std::uint8_t showLicense, hasReadMe;
};

// Gives gtest the case's name to print, so a failing instance is reported by its name and not as a
// dump of the struct's bytes.
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

const ExampleCase kExamples[] = {
    {"Picture", "picture/night-harbour.toml", 1, 1, 1},
    {"Jpeg", "jpeg/harbour-photo.toml", 8, 0, 0},
    {"Movie", "movie/harbour-movie.toml", 2, 0, 1},
    {"Quiet", "quiet/harbour-quiet.toml", 4, 0, 0},
};

// The stub fills the first 675328 bytes, which is why slot 0 ends at 675327. A 72-byte header
// follows it, then 11 directory entries of 280 bytes each, so the data starts at 675328 + 72 +
// 3080 = 678480.
constexpr std::size_t kHeader = 675328;
constexpr std::size_t kDirectory = kHeader + 72;
constexpr std::size_t kData = kDirectory + 11 * 280;

// The same CRC the directory stores: zlib's crc32 started from 0 over the whole buffer.
std::uint32_t zlibCrc(const Bytes& b) {
  return static_cast<std::uint32_t>(crc32(0L, b.data(), static_cast<uInt>(b.size())));
}

// Copies n bytes starting at from. The caller must keep from + n within b, because nothing here
// checks it.
Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Stored bytes or their expansion.
Bytes expanded(const Bytes& stored, bool compressed) {
  // Stored entries come back as they are. A failed explode is recorded as a non-fatal failure, and
  // the test then goes on with whatever out holds.
  if (!compressed) return stored;
  Bytes out;
  EXPECT_EQ(dcl::explode(stored, out), dcl::Result::Ok);
  return out;
}

// SetUp builds one example package with the fake tools into a scratch folder. It also reads the
// same manifest into plan_, so each test can compare the bytes against what the manifest
// describes.
class ExamplePackage : public testing::TestWithParam<ExampleCase> {
 protected:
  // tools_ is created first because buildManifest builds with it. Diagnostics from this second
  // read are not checked here; VerifyFindsNothing and the other tests catch problems instead.
  void SetUp() override {
    tools_ = sptest::makeFakeTools(dir_.path());
    manifest_ = sptest::examplesDir() / GetParam().manifest;
    Diagnostics problems;
    plan_ = *readManifest(manifest_, problems, sptest::exampleSearch());
    result_ = sptest::buildManifest(manifest_, package_, tools_);
    bytes_ = sptest::readFile(package_);
  }

  // The directory stores inclusive start and end offsets at entry bytes 256 and 260, so the length
  // is end - start + 1. Slot 0, for example, runs from 0 to 675327, which is 675328 bytes.
  Bytes entryStored(const Bytes& pkg, int slot) const {
    const std::size_t at = kDirectory + 280 * static_cast<std::size_t>(slot);
    const auto start = static_cast<std::size_t>(i32At(pkg, at + 256));
    const auto end = static_cast<std::size_t>(i32At(pkg, at + 260));
    return slice(pkg, start, end - start + 1);
  }

  // package_ is built from dir_ in its initializer, so dir_ must stay declared before it.
  sptest::ScratchDir dir_;
  BuildTools tools_;
  std::filesystem::path manifest_;
  std::filesystem::path package_ = dir_ / "out.exe";
  PackagePlan plan_;
  BuildResult result_;
  Bytes bytes_;
};

TEST_P(ExamplePackage, BytesFollowTheLayoutByHand) {
  const Bytes& b = bytes_;
  ASSERT_GE(b.size(), kData);
  EXPECT_EQ(slice(b, 0, kHeader), sptest::readFile(tools_.stub));
  EXPECT_EQ(b[kHeader + 0], GetParam().mode);
  EXPECT_EQ(b[kHeader + 1], GetParam().showLicense);
  EXPECT_EQ(b[kHeader + 2], GetParam().hasReadMe);
  EXPECT_EQ(b[kHeader + 3], 0);  // no Flash Player installer in the examples
  // Header bytes 70 and 71 must be zero in every example.
  EXPECT_EQ(b[kHeader + 70], 0);
  EXPECT_EQ(b[kHeader + 71], 0);

  // Slot 0 describes the executable itself.
  EXPECT_EQ(b[kDirectory], 11);
  EXPECT_EQ(std::memcmp(&b[kDirectory + 1], "install.exe", 11), 0);
  EXPECT_EQ(i32At(b, kDirectory + 256), 0);
  EXPECT_EQ(i32At(b, kDirectory + 260), 675327);
  EXPECT_EQ(i32At(b, kDirectory + 264), 6);
  EXPECT_EQ(b[kDirectory + 268], 0);
  EXPECT_EQ(i32At(b, kDirectory + 276), 675328);
  EXPECT_EQ(u32At(b, kDirectory + 272), zlibCrc(slice(b, 0, kHeader)));

  // These are the expected kinds by slot; index 0 repeats slot 0's kind 6. An unused slot is
  // expected to carry kind 7 instead.
  const std::int32_t kinds[11] = {6, 4, 3, 7, 7, 7, 2, 5, 4, 5, 5};
  // Where the next slot's bytes must begin. An unused slot also points here, so it does not move
  // the cursor.
  std::size_t next = kData;
  for (int slot = 1; slot < 11; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const std::size_t at = kDirectory + 280 * static_cast<std::size_t>(slot);
    const std::int32_t start = i32At(b, at + 256), end = i32At(b, at + 260), kind = i32At(b, at + 264);
    const std::uint8_t compressed = b[at + 268];
    const std::int32_t size = i32At(b, at + 276);
    // The three bytes after the compressed flag must be zero padding.
    EXPECT_EQ(b[at + 269] | b[at + 270] | b[at + 271], 0);
    // A name length of zero marks an unused slot.
    if (b[at] == 0) {
      // Unused: start = end = where the next entry begins, kind 7, compressed 1, size 0.
      EXPECT_EQ(static_cast<std::size_t>(start), next);
      EXPECT_EQ(end, start);
      EXPECT_EQ(kind, 7);
      EXPECT_EQ(compressed, 1);
      EXPECT_EQ(size, 0);
      continue;
    }
    EXPECT_EQ(static_cast<std::size_t>(start), next) << "entries lie back to back in slot order";
    ASSERT_GE(end, start);
    EXPECT_EQ(kind, kinds[slot]);
    // The size at byte 276 and the CRC at byte 272 describe the expanded file, not the stored
    // bytes.
    const Bytes stored = slice(b, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
    const Bytes file = expanded(stored, compressed != 0);
    EXPECT_EQ(file.size(), static_cast<std::size_t>(size));
    EXPECT_EQ(u32At(b, at + 272), zlibCrc(file));
    if (slot == 1) {
      EXPECT_EQ(compressed, 0) << "the compressor library is always stored";
    }
    // The end offset is inclusive, so the next entry starts one byte later.
    next = static_cast<std::size_t>(end) + 1;
  }
  EXPECT_EQ(next, b.size()) << "the last entry ends at the last byte";
}

// Slot 8 expands to the data file. It holds a 1240-byte settings record with the entry count at
// offset 212, then one 264-byte entry per item, then the chunks. An alias has type byte 3 and
// chunk offset 0. Any other entry points at a chunk laid out as follows: "CHUN", the CRC at +4,
// the expanded size at +8, the stored size at +12, the compressed flag at +16, and the data at
// +44.
TEST_P(ExamplePackage, DataFileFollowsItsLayoutByHand) {
  const std::size_t at = kDirectory + 280 * 8;
  const Bytes d = expanded(entryStored(bytes_, 8), bytes_[at + 268] != 0);
  ASSERT_GE(d.size(), 1240u);
  const std::int32_t count = i32At(d, 212);
  ASSERT_EQ(static_cast<std::size_t>(count), plan_.data->items.size());
  std::size_t next = 1240 + 264 * static_cast<std::size_t>(count);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t e = 1240 + 264 * static_cast<std::size_t>(i);
    const DataItem& item = plan_.data->items[static_cast<std::size_t>(i)];
    SCOPED_TRACE(item.name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[e + 2])), item.name);
    EXPECT_EQ(d[e + 258] | d[e + 259], 0);
    if (item.alias) {
      EXPECT_EQ(d[e], 3);
      EXPECT_EQ(i32At(d, e + 260), 0);
      continue;
    }
    const auto chunk = static_cast<std::size_t>(i32At(d, e + 260));
    EXPECT_EQ(chunk, next) << "chunks lie back to back in entry order";
    EXPECT_EQ(std::memcmp(&d[chunk], "CHUN", 4), 0);
    const std::int32_t expandedSize = i32At(d, chunk + 8), storedSize = i32At(d, chunk + 12);
    const bool compressed = i32At(d, chunk + 16) != 0;
    // An uncompressed chunk holds exactly the expanded size, and its stored-size field is not
    // used.
    const Bytes stored = slice(d, chunk + 44, static_cast<std::size_t>(compressed ? storedSize : expandedSize));
    const Bytes file = expanded(stored, compressed);
    EXPECT_EQ(file, sptest::readFile(item.path));
    EXPECT_EQ(u32At(d, chunk + 4), zlibCrc(file));
    next = chunk + 44 + stored.size();
  }
  EXPECT_EQ(next, d.size());
}

// Decoding the block from the file and encoding the builder's own directory must give identical
// bytes. Names are compared from slot 2 onward because slots 0 and 1 come from the build tools
// rather than from the plan.
TEST_P(ExamplePackage, FormatModuleReadsWhatWasBuilt) {
  std::array<std::uint8_t, kPackageDirectorySize> block{};
  std::memcpy(block.data(), &bytes_[kHeader], block.size());
  const PackageDirectory dir = decodePackageDirectory(block);
  std::array<std::uint8_t, kPackageDirectorySize> again{};
  encodePackageDirectory(result_.directory, again);
  EXPECT_EQ(block, again);
  EXPECT_EQ(saverNameOf(dir.header), saverNameOf(plan_.header));
  for (int slot = 2; slot < kSlotCount; ++slot) {
    const auto& src = plan_.slots[static_cast<std::size_t>(slot)];
    EXPECT_EQ(entryNameOf(dir.entries[static_cast<std::size_t>(slot)]), src ? src->name : "") << "slot " << slot;
  }
}

// Any problem the verifier reports, whatever its severity, fails the test.
TEST_P(ExamplePackage, VerifyFindsNothing) {
  FileSource source(package_);
  Diagnostics problems;
  const VerifySummary s = verifyPackage(source, package_.string(), problems, nullptr);
  for (const Problem& p : problems.problems()) ADD_FAILURE() << formatProblem(p);
  EXPECT_TRUE(s.dataChecked);
  EXPECT_EQ(s.dataEntries, plan_.data->items.size());
}

// Slot 0 comes back as install.exe and slot 1 as impborl.dat. The data-file slot is skipped here
// because its items are checked one by one under data/.
TEST_P(ExamplePackage, ExtractGivesBackEveryInput) {
  FileSource source(package_);
  Diagnostics problems;
  const auto out = dir_ / "x";
  extractPackage(source, package_.string(), out, true, problems, nullptr);
  for (const Problem& p : problems.problems()) ADD_FAILURE() << formatProblem(p);
  EXPECT_EQ(sptest::readFile(out / "install.exe"), sptest::readFile(tools_.stub));
  EXPECT_EQ(sptest::readFile(out / "impborl.dat"), sptest::readFile(tools_.compressor));
  for (int slot = 2; slot < kSlotCount; ++slot) {
    const auto& s = plan_.slots[static_cast<std::size_t>(slot)];
    if (!s || slot == Slot::DataFile) continue;
    EXPECT_EQ(sptest::readFile(out / s->name), sptest::readFile(s->path)) << s->name;
  }
  const DataPlan& data = *plan_.data;
  const DataItem& main = data.items.front();
  // An alias reads back as the main item's file. When the main item is itself an alias, that file
  // is the picture slot's source.
  const auto mainSource = main.alias ? plan_.slots[Slot::Picture]->path : main.path;
  for (const DataItem& item : data.items) {
    std::string name = item.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    EXPECT_EQ(sptest::readFile(out / "data" / name), sptest::readFile(item.alias ? mainSource : item.path)) << name;
  }
  // The extracted settings record has the real entry count written at offset 212. When the
  // manifest supplies a record, the result must be that file with the count patched in, and with
  // the main movie mode at offset 1204 patched in as well when one is given.
  const Bytes settings = sptest::readFile(out / "data" / "saver.dat");
  ASSERT_EQ(settings.size(), 1240u);
  EXPECT_EQ(i32At(settings, 212), static_cast<std::int32_t>(data.items.size()));
  if (data.settings) {
    Bytes wanted = sptest::readFile(*data.settings);
    sptest::putI32At(wanted, 212, static_cast<std::int32_t>(data.items.size()));
    if (data.mainMovieMode) sptest::putI32At(wanted, 1204, *data.mainMovieMode);
    EXPECT_EQ(settings, wanted);
  }
}

TEST_P(ExamplePackage, RepackKeepsEverySlotsBytes) {
  // An installer as built for the original installer: no checksums.
  Bytes old = bytes_;
  // Zeroes the CRC field (byte 272) of every slot, so that repack has to compute the checksums
  // again.
  for (int slot = 0; slot < kSlotCount; ++slot) sptest::putI32At(old, kDirectory + 280 * static_cast<std::size_t>(slot) + 272, 0);
  sptest::writeFile(dir_ / "old.exe", old);
  // The replacement stub is exactly kHeader bytes long, so every offset after it stays where it
  // was.
  Bytes otherStub(kHeader, 0x11);
  sptest::writeFile(dir_ / "other-stub.exe", otherStub);

  FileSource source(dir_ / "old.exe");
  Diagnostics problems;
  // The empty second tool keeps the old package's slot 1.
  repackPackage(source, "old.exe", {dir_ / "other-stub.exe", {}}, dir_ / "new.exe", problems);
  EXPECT_TRUE(problems.problems().empty());
  const Bytes fresh = sptest::readFile(dir_ / "new.exe");
  EXPECT_EQ(slice(fresh, 0, kHeader), otherStub);
  EXPECT_EQ(slice(fresh, kHeader, 72), slice(bytes_, kHeader, 72));
  for (int slot = 1; slot < kSlotCount; ++slot) {
    const std::size_t at = kDirectory + 280 * static_cast<std::size_t>(slot);
    // Unused slots have no stored bytes to compare.
    if (bytes_[at] == 0) continue;
    EXPECT_EQ(entryStored(fresh, slot), entryStored(bytes_, slot)) << "slot " << slot;
    EXPECT_EQ(slice(fresh, at, 256), slice(bytes_, at, 256)) << "slot " << slot;
    EXPECT_EQ(slice(fresh, at + 264, 16), slice(bytes_, at + 264, 16)) << "kind, flags, checksum regained, size";
  }
  FileSource repacked(dir_ / "new.exe");
  Diagnostics verified;
  verifyPackage(repacked, "new.exe", verified, nullptr);
  EXPECT_EQ(verified.errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePackage, testing::ValuesIn(kExamples), CaseName());

// A package is repacked with a noise file as the new compressor. Slot 1 must keep the name
// impborl.dat and must hold the new bytes verbatim, uncompressed and 5000 long.
TEST(Repack, OurCompressorReplacesSlotOne) {
  sptest::ScratchDir dir;
  const BuildTools tools = sptest::makeFakeTools(dir.path());
  sptest::buildManifest(sptest::examplesDir() / "quiet/harbour-quiet.toml", dir / "old.exe", tools);
  const Bytes ours = sptest::noise(5000, 3);
  sptest::writeFile(dir / "ours.dll", ours);
  FileSource source(dir / "old.exe");
  Diagnostics problems;
  repackPackage(source, "old.exe", {tools.stub, dir / "ours.dll"}, dir / "new.exe", problems);
  const Bytes fresh = sptest::readFile(dir / "new.exe");
  const std::size_t at = kDirectory + 280;
  EXPECT_EQ(std::memcmp(&fresh[at + 1], "impborl.dat", 11), 0);
  EXPECT_EQ(slice(fresh, static_cast<std::size_t>(i32At(fresh, at + 256)), ours.size()), ours);
  EXPECT_EQ(i32At(fresh, at + 276), 5000);
}

}  // namespace
