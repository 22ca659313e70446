// verify's diagnoses of damaged installers and data files: each case spoils
// one thing in a good package and names the message it must give and where.
#include <gtest/gtest.h>

#include <functional>

#include "package/data_file_format.h"
#include "package/package_format.h"
#include "tests/saverpack/test_support.h"
#include "tests/support/case_name.h"
#include "tools/saverpack/lib/byte_source.h"
#include "tools/saverpack/lib/data_file_builder.h"
#include "tools/saverpack/lib/manifest.h"
#include "tools/saverpack/lib/verifier.h"

namespace {

using sptest::Bytes;
using sptest::i32At;
using sptest::putI32At;

// The cases treat offset 675328 as the package header (they set bytes 675328 and 675328 + 4 and
// cut the file inside it); the slot directory starts 72 bytes after that.
constexpr std::size_t kDirectory = 675328 + 72;

// Each slot record takes 280 bytes, so slot 4 starts at kDirectory + 1120. The cases use the
// record's start offset at +256, end offset at +260, kind at +264, the byte at +268, CRC-32 at
// +272 and size at +276; its first byte is a length, with 0 for an empty slot.
std::size_t slotAt(int slot) { return kDirectory + 280 * static_cast<std::size_t>(slot); }

// The picture example with its data file stored as slot 8, so that the data
// file's bytes can be spoilt in place.
class Packages {
 public:
  // Built once on first use and shared by every test, so the example package is built only once
  // per run.
  static Packages& get() {
    static Packages p;
    return p;
  }
  const Bytes& package() const { return package_; }
  // Slot 8 holds the data file, so its start offset is where the data file's own bytes begin in
  // the package.
  std::size_t dataStart() const { return static_cast<std::size_t>(i32At(package_, slotAt(8) + 256)); }

 private:
  Packages() {
    const auto tools = sptest::makeFakeTools(dir_.path());
    Diagnostics problems;
    const auto data = readDataManifest(sptest::examplesDir() / "picture/night-harbour.toml", problems);
    // The data file is built first because the manifest written below takes night.ssd from this
    // folder.
    buildDataFile(*data, dir_ / "night.ssd", problems, nullptr);
    const auto example = sptest::examplesDir() / "picture";
    // The module and both support libraries are 300 noise bytes each.
    for (const char* f : {"saver.scr", "saver1.dll", "saver2.dll"}) sptest::writeFile(dir_ / f, sptest::noise(300, 5));
    // Paths are written with generic_string so their separators are forward slashes inside the
    // TOML strings.
    sptest::writeText(dir_ / "m.toml", "name = \"Night Harbour\"\nmode = \"bitmap\"\n"
                                       "picture = \"" + (example / "installer.bmp").generic_string() + "\"\n"
                                       "license = \"" + (example / "license.txt").generic_string() + "\"\n"
                                       "module = \"saver.scr\"\n"
                                       "saver-file = { path = \"" + (example / "../common/saver.scf").generic_string() +
                                           "\", compression = \"stored\" }\n"
                                       "support-files = [\"saver1.dll\", \"saver2.dll\"]\n"
                                       "data = { path = \"night.ssd\", compression = \"stored\" }\n");
    sptest::buildManifest(dir_ / "m.toml", dir_ / "out.exe", tools);
    package_ = sptest::readFile(dir_ / "out.exe");
  }
  sptest::ScratchDir dir_;
  Bytes package_;
};

struct SpoilCase {
  std::string name;
  // Changes the package copy in place; the second argument is where the data file starts, for the
  // cases that spoil data file bytes.
  std::function<void(Bytes&, std::size_t dataStart)> spoil;
  std::string where;    // part of the problem's place
  std::string message;  // part of its message
};

// Makes gtest print a case by its name rather than by its bytes and function.
void PrintTo(const SpoilCase& c, std::ostream* os) { *os << c.name; }

void setI32(Bytes& b, std::size_t at, std::int32_t v) { putI32At(b, at, v); }

// Each case spoils one part of a copy of the good package. Data file cases count from the data
// file's start d: the entry count is at d + 212, and 264-byte entry records start at d + 1240 with
// entry 1, so d + 1240 + 264 * 3 is entry 4. An entry's chunk offset, at +260 in its record, is
// counted from d.
const SpoilCase kCases[] = {
    {"NoPackageAtAll", [](Bytes& b, std::size_t) { b.resize(4000); }, "out.exe", "holds no package"},
    {"CutInsideHeader", [](Bytes& b, std::size_t) { b.resize(675328 + 30); }, "out.exe",
     "ends inside the package header (30 of 3152 bytes present): the installer stops with -31"},
    {"CutInsideDirectory", [](Bytes& b, std::size_t) { b.resize(slotAt(4) + 10); }, "out.exe",
     "inside the slot directory, in slot 4's record"},
    {"CutInsideEntry", [](Bytes& b, std::size_t) { b.resize(static_cast<std::size_t>(i32At(b, slotAt(10) + 256)) + 5); },
     "slot 10 'saver2.dll'", "the file is cut inside this entry"},
    {"EntryOffsetBeyondFile",
     [](Bytes& b, std::size_t) {
       // The start and the end both go past the file's end (by 100 and by 128 bytes), so the end
       // still comes after the start and only the beyond-the-end error applies.
       setI32(b, slotAt(7) + 256, static_cast<std::int32_t>(b.size()) + 100);
       setI32(b, slotAt(7) + 260, static_cast<std::int32_t>(b.size()) + 128);
     },
     "slot 7 'saver.scf'", "beyond the end of the file"},
    {"EndBeforeStart", [](Bytes& b, std::size_t) { setI32(b, slotAt(9) + 260, i32At(b, slotAt(9) + 256) - 2); },
     "slot 9 'saver1.dll'", "give no stored bytes: the installer stops with -7"},
    {"CompressedWrongLength", [](Bytes& b, std::size_t) { setI32(b, slotAt(3) + 276, i32At(b, slotAt(3) + 276) + 1); },
     "slot 3 'installer.bmp'", "expands to 157854 bytes, but its size is 157855: the installer stops with -13"},
    {"CompressedLongerThanSize", [](Bytes& b, std::size_t) { setI32(b, slotAt(3) + 276, 100); },
     "slot 3 'installer.bmp'", "expands to more than its size of 100 bytes"},
    {"CompressedWrongCrc", [](Bytes& b, std::size_t) { b[slotAt(3) + 272] ^= 1; }, "slot 3 'installer.bmp'",
     "the CRC-32 of its expanded bytes is"},
    {"CompressedStreamCut", [](Bytes& b, std::size_t) { setI32(b, slotAt(3) + 260, i32At(b, slotAt(3) + 256) + 20); },
     "slot 3 'installer.bmp'", "the implode stream is damaged: it ends before its end code"},
    {"CompressedHeaderSpoilt", [](Bytes& b, std::size_t) { b[static_cast<std::size_t>(i32At(b, slotAt(3) + 256)) + 1] = 9; },
     "slot 3 'installer.bmp'", "no valid dictionary size"},
    {"StoredByteFlipped", [](Bytes& b, std::size_t) { b[static_cast<std::size_t>(i32At(b, slotAt(7) + 256)) + 3] ^= 0x40; },
     "slot 7 'saver.scf'", "the content is damaged"},
    {"CompressorCompressed", [](Bytes& b, std::size_t) { b[slotAt(1) + 268] = 1; }, "slot 1 'impborl.dat'",
     "must be stored (the installer stops with -35)"},
    {"LicenceFlagWithoutLicence", [](Bytes& b, std::size_t) { b[slotAt(4)] = 0; }, "header showLicense",
     "the licence flag is set but slot 4 is empty"},
    {"SupportSlotEmpty", [](Bytes& b, std::size_t) { b[slotAt(9)] = 0; }, "slot 9",
     "slot 9 (the first support file) is empty"},
    {"KindWithoutFolder", [](Bytes& b, std::size_t) { setI32(b, slotAt(7) + 264, 9); }, "slot 7 'saver.scf'",
     "kind 9 has no target folder"},
    {"ModuleInWrongFolder", [](Bytes& b, std::size_t) { setI32(b, slotAt(6) + 264, 5); }, "slot 6",
     "looks for it in the system folder"},
    {"NameWithPath", [](Bytes& b, std::size_t) { b[slotAt(7)] = 3; b[slotAt(7) + 1] = '.'; b[slotAt(7) + 2] = '.'; b[slotAt(7) + 3] = '\\'; },
     "slot 7", "is not a plain file name"},
    {"FlashIndexTooLarge", [](Bytes& b, std::size_t) { b[675328 + 4] = 2; }, "header flashVersionIndex",
     "only 0 (7 r19) and 1 (8 r22) are valid"},
    {"PictureNotBitmap", [](Bytes& b, std::size_t) { b[675328] = 8; }, "slot 3 'installer.bmp'",
     "shows slot 3 as a JPEG picture, but the file is a Windows bitmap"},
    {"DataTooManyEntries", [](Bytes& b, std::size_t d) { setI32(b, d + 212, 1011); }, "slot 8 'night.ssd'",
     "its entry count is 1011; the installer holds at most 1010"},
    {"DataNameEscapes",
     [](Bytes& b, std::size_t d) {
       // Copying to std::end takes the array's closing zero too, so the name ends right after the
       // path.
       const char evil[] = "..\\..\\evil.dll";
       std::copy(std::begin(evil), std::end(evil), b.begin() + static_cast<std::ptrdiff_t>(d + 1240 + 264 + 2));
     },
     "slot 8 'night.ssd': entry 2", "leads outside its folder"},
    {"DataChunkBeyondFile", [](Bytes& b, std::size_t d) { setI32(b, d + 1240 + 264 + 260, 0x7000000); },
     "slot 8 'night.ssd': entry 2 'sounds\\chime.wav'", "its chunk offset 117440512 lies beyond the file"},
    {"DataChunkWrongLength",
     [](Bytes& b, std::size_t d) {
       // The chunk of entry 4, found through the offset in its record, which counts from the data
       // file's start.
       const auto chunk = d + static_cast<std::size_t>(i32At(b, d + 1240 + 264 * 3 + 260));
       setI32(b, chunk + 8, i32At(b, chunk + 8) - 1);
     },
     "entry 4 'config.ini'", "expands to more than its expanded size of 407 bytes"},
    {"DataChunkWrongCrc",
     [](Bytes& b, std::size_t d) { b[d + static_cast<std::size_t>(i32At(b, d + 1240 + 264 * 3 + 260)) + 4] ^= 1; },
     "entry 4 'config.ini'", "the content is damaged"},
    {"DataCompressedWithoutBytes",
     [](Bytes& b, std::size_t d) { setI32(b, d + static_cast<std::size_t>(i32At(b, d + 1240 + 264 * 3 + 260)) + 12, 0); },
     "entry 4 'config.ini'", "stored size of 0: the installer stops with -7"},
};

class SpoiltPackage : public testing::TestWithParam<SpoilCase> {};

TEST_P(SpoiltPackage, IsDiagnosed) {
  // Each case spoils its own copy, so the shared package stays good for the other tests.
  Bytes b = Packages::get().package();
  GetParam().spoil(b, Packages::get().dataStart());
  MemorySource source(b);
  Diagnostics problems;
  verifyPackage(source, "out.exe", problems, nullptr);
  std::string all;
  bool found = false;
  for (const Problem& p : problems.problems()) {
    all += formatProblem(p) + "\n";
    // The case passes if any error has both the wanted text in its place and the wanted text in
    // its message; the other problems are only collected for the failure report.
    found |= p.severity == Severity::Error && p.where.find(GetParam().where) != std::string::npos &&
             p.message.find(GetParam().message) != std::string::npos;
  }
  EXPECT_TRUE(found) << "wanted an error at \"" << GetParam().where << "\": \"" << GetParam().message << "\"\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Verify, SpoiltPackage, testing::ValuesIn(kCases), CaseName());

TEST(Verify, GoodPackageHasNoProblems) {
  MemorySource source(Packages::get().package());
  Diagnostics problems;
  const VerifySummary s = verifyPackage(source, "out.exe", problems, nullptr);
  for (const Problem& p : problems.problems()) ADD_FAILURE() << formatProblem(p);
  // Eight slots are in use, and the data file holds four entries.
  EXPECT_EQ(s.usedSlots, 8);
  EXPECT_EQ(s.dataEntries, 4u);
}

TEST(Verify, PackageFromTheOriginalBuilderHasNoChecksumsToCheck) {
  Bytes b = Packages::get().package();
  // Zero is written to the CRC-32 field of every slot.
  for (int slot = 0; slot < kSlotCount; ++slot) putI32At(b, slotAt(slot) + 272, 0);
  // ...so a flipped byte in a stored entry goes unseen, as it would by the installer.
  b[static_cast<std::size_t>(i32At(b, slotAt(7) + 256)) + 3] ^= 0x40;
  MemorySource source(b);
  Diagnostics problems;
  verifyPackage(source, "out.exe", problems, nullptr);
  EXPECT_EQ(problems.errorCount(), 0u);
}

TEST(Verify, BareDataFileCutInsideItsDirectory) {
  const Bytes& b = Packages::get().package();
  const std::size_t d = Packages::get().dataStart();
  // Keeps the data file's header and entry 1, and 100 bytes of entry 2's 264-byte record, so the
  // directory of 4 entries is cut inside entry 2.
  const Bytes data(b.begin() + static_cast<std::ptrdiff_t>(d), b.begin() + static_cast<std::ptrdiff_t>(d + 1240 + 264 + 100));
  MemorySource source(data);
  Diagnostics problems;
  verifyDataFile(source, "night.ssd", problems, nullptr);
  ASSERT_GE(problems.errorCount(), 1u);
  // The first problem reported must be this one.
  EXPECT_EQ(formatProblem(problems.problems().front()),
            "night.ssd: the file is cut inside its directory: entry 2 of 4 is not all there");
}

}  // namespace
