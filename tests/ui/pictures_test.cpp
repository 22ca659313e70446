// Picture files as the image control takes them, without the system: the
// bitmap checks and their normalised form (rendered here by a small
// reference reader of uncompressed DIBs), the JPEG decoder against Pillow's
// decoding, and damaged files of every kind.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/picture_files.h"
#include "ui/jpeg_memory.h"
#include "ui/picture_decode.h"

namespace {
using picture_files::Pixels;
using picture_files::Rgb;
using ui::PictureError;

// The copy is skipped for an empty file, so an empty vector's data pointer never reaches memcpy; a
// failed allocation is reported without stopping the test.
ui::ByteBuffer bufferOf(const std::vector<std::uint8_t>& bytes) {
  ui::ByteBuffer buffer;
  EXPECT_TRUE(buffer.allocate(bytes.size()));
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return buffer;
}

// The format comes from the name's extension alone, so changed bytes under a fixture's name, or a
// made-up name such as x.bmp, reach the intended decoder.
PictureError decode(const std::string& name, const std::vector<std::uint8_t>& bytes, ui::Dib& out) {
  return ui::decodePicture(ui::pictureFormatOf(name), bufferOf(bytes), out);
}

// The top byte is widened to unsigned before its shift of 24, so a byte of 0x80 or more is not
// shifted into int's sign bit.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// One channel through a bit-field mask, scaled to 8 bits.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
  // Counts the zero bits below the mask, then its run of ones; for 0x7C00 that is shift 10 and 5
  // bits. The mask must be non-zero with contiguous ones.
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  const std::uint32_t v = (value & mask) >> shift;
  const std::uint32_t max = (1u << bits) - 1;
  // Rounds to the nearest step of 0..255: with 5 bits, max is 31, so v = 16 gives (4080 + 15) / 31
  // = 132 and v = 31 gives 255.
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// The reference reader: the normalised header, colour table and
// uncompressed bottom-up rows, as the system is meant to read them.
Pixels render(const ui::Dib& dib) {
  // Standard offsets of the 40-byte header: width at 4, height at 8, bit count at 14, compression
  // at 16; masks or the colour table follow at 40.
  const std::uint8_t* info = dib.info().data();
  const int width = static_cast<int>(le32(info + 4));
  const int height = static_cast<int>(le32(info + 8));
  const int bits = info[14];
  const std::uint32_t compression = le32(info + 16);
  // 5-5-5 for 16 bits and 8-8-8 for 32 bits, unless bit-field compression stores three masks,
  // which then replace these and push the table 12 bytes on.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const std::uint8_t* table = info + 40;
  if (compression == ui::kBiBitfields) {
    for (int i = 0; i < 3; ++i) masks[i] = le32(info + 40 + 4 * i);
    table += 12;
  }
  // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, so (72 + 31) / 32 * 4
  // = 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  Pixels p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom-up, so output row y is stored row height - 1 - y; this relies on the
    // positive height ShownPicture checks.
    const std::uint8_t* row = dib.bits().data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t v = 0;
      if (bits < 8) {
        // Below 8 bits the leftmost pixel is in the highest bits: at 4 bits, x = 2 is byte 1
        // shifted by 4, and x = 3 is byte 1 shifted by 0.
        v = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
      } else {
        for (int b = 0; b < bits / 8; ++b) v |= static_cast<std::uint32_t>(row[x * bits / 8 + b]) << (8 * b);
      }
      if (bits <= 8) {
        // Table entries are four bytes in blue, green, red order, hence indices 2, 1 and 0.
        p.rgb.push_back({table[4 * v + 2], table[4 * v + 1], table[4 * v]});
      } else if (bits == 24) {
        p.rgb.push_back(
            {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
      } else {
        p.rgb.push_back({channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])});
      }
    }
  }
  return p;
}

class ShownPicture : public ::testing::TestWithParam<picture_files::PictureCase> {};

TEST_P(ShownPicture, DecodesToThePixelsItMustShow) {
  const auto& c = GetParam();
  const std::string name = c.file;
  // The expected pixels are in the PPM named by the text before the first dot, for example
  // jpeg_420.jpg against jpeg_420.ppm.
  const Pixels expected = picture_files::readPpm(name.substr(0, name.find('.')) + ".ppm");
  ui::Dib dib;
  ASSERT_EQ(decode(name, picture_files::read(name), dib), PictureError::None);
  EXPECT_EQ(dib.width(), expected.width);
  EXPECT_EQ(dib.height(), expected.height);
  const std::uint8_t* info = dib.info().data();
  // A 40-byte header and a positive height show the normalised form, whatever header and row order
  // the file had, such as the core, v4, v5 and top-down fixtures.
  EXPECT_EQ(le32(info), 40u);
  EXPECT_EQ(static_cast<int>(le32(info + 8)), expected.height) << "rows are handed over bottom-up";
  // For run-length data only the stated image size at offset 20 is checked against the handed-over
  // bytes, since render reads uncompressed rows only.
  if (le32(info + 16) == ui::kBiRle4 || le32(info + 16) == ui::kBiRle8) {
    // Run-length rows are the system's to decode (the Wine test shows them).
    EXPECT_EQ(le32(info + 20), dib.bits().size());
    return;
  }
  const Pixels shown = render(dib);
  const picture_files::Difference d = picture_files::compare(shown, expected);
  if (c.exact) {
    EXPECT_EQ(d.largest, 0);
  } else {
    EXPECT_LE(d.largest, picture_files::kJpegLargestDifference);
    EXPECT_LE(d.mean, picture_files::kJpegMeanDifference);
  }
}

// Test names may not hold a dot, so jpeg_420.jpg becomes jpeg_420_jpg.
INSTANTIATE_TEST_SUITE_P(Fixtures, ShownPicture, ::testing::ValuesIn(picture_files::kShownPictures),
                         [](const auto& param) { return picture_files::caseName(param.param.file); });

class DamagedPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedPicture, IsRefused) {
  ui::Dib dib;
  EXPECT_NE(decode(GetParam(), picture_files::read(GetParam()), dib), PictureError::None);
  EXPECT_TRUE(dib.bits().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedPicture, ::testing::ValuesIn(picture_files::kDamagedPictures),
                         [](const auto& param) { return picture_files::caseName(param.param); });

// Every file cut short, at every length, is refused (and read nowhere past
// its end, which the sanitizers watch).
TEST(DamagedPicture, EveryShorterFileIsRefused) {
  // Tries every prefix from the empty file to one byte short, so each cut inside headers, tables,
  // run-length codes and JPEG segments is covered.
  for (const char* name :
       {"bmp24.bmp", "bmp8_core.bmp", "rle4.bmp", "rle8.bmp", "jpeg_baseline.jpg", "jpeg_progressive.jpg"}) {
    const std::vector<std::uint8_t> whole = picture_files::read(name);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      ui::Dib dib;
      ASSERT_NE(decode(name, cut, dib), PictureError::None) << name << " cut to " << n << " bytes";
    }
  }
}

// Hand-made changes to a good bitmap, each at a header field.
struct BitmapChange {
  const char* name;
  const char* file;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
  PictureError expected;
};

// Offsets count from the file's start, after the 14-byte file header: width at 18, height 22,
// planes 26, bit count 28, compression 30, colours used 46.
const BitmapChange kBitmapChanges[] = {
    {"ZeroHeight", "bmp24.bmp", 22, {0, 0, 0, 0}, PictureError::Damaged},
    {"NegativeWidth", "bmp24.bmp", 18, {0xFF, 0xFF, 0xFF, 0xFF}, PictureError::Damaged},
    {"HugeSides", "bmp24.bmp", 18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0}, PictureError::TooLarge},
    {"TooManyPixels", "bmp24.bmp", 18, {0, 0x10, 0, 0, 0x01, 0x10, 0, 0}, PictureError::TooLarge},
    {"TallestTopDown", "bmp24.bmp", 22, {0, 0, 0, 0x80}, PictureError::TooLarge},
    {"TwoPlanes", "bmp24.bmp", 26, {2, 0}, PictureError::Damaged},
    {"SevenBits", "bmp24.bmp", 28, {7, 0}, PictureError::Unsupported},
    {"SixtyFourBits", "bmp24.bmp", 28, {64, 0}, PictureError::Unsupported},
    {"EmbeddedJpeg", "bmp24.bmp", 30, {4, 0, 0, 0}, PictureError::Unsupported},
    {"Rle8At24Bits", "bmp24.bmp", 30, {1, 0, 0, 0}, PictureError::Damaged},
    {"Os2Header", "bmp24.bmp", 14, {64, 0, 0, 0}, PictureError::Damaged},
    {"HeaderLargerThanFile", "bmp24.bmp", 14, {0, 0, 1, 0}, PictureError::Damaged},
    {"NotBm", "bmp24.bmp", 0, {'B', 'A'}, PictureError::Damaged},
    {"PixelsBeyondTheFile", "bmp24.bmp", 10, {0, 0x10, 0, 0}, PictureError::Damaged},
    {"PixelsInsideTheHeader", "bmp24.bmp", 10, {20, 0, 0, 0}, PictureError::Damaged},
    {"PixelsInsideTheColourTable", "bmp8.bmp", 10, {60, 0, 0, 0}, PictureError::Damaged},
    {"ColourTableRunsIntoThePixels", "bmp8.bmp", 46, {0, 1, 0, 0}, PictureError::Damaged},
    {"OverlappingMasks", "bitfields16.bmp", 54, {0xE0, 0x07, 0, 0, 0xE0, 0x07, 0, 0}, PictureError::Damaged},
    {"ZeroMask", "bitfields16.bmp", 58, {0, 0, 0, 0}, PictureError::Damaged},
    {"GappedMask", "bitfields16.bmp", 62, {0x1D, 0, 0, 0}, PictureError::Damaged},
    {"WideMaskAt16Bits", "bitfields16.bmp", 54, {0, 0xF8, 1, 0}, PictureError::Damaged},
    {"TopDownRunLength", "rle8.bmp", 22, {0xF7, 0xFF, 0xFF, 0xFF}, PictureError::Damaged},
    {"RunPastTheRow", "rle8.bmp", 118, {14}, PictureError::Damaged},
    {"MoveOutOfThePicture", "rle8.bmp", 118, {0, 2, 20, 0}, PictureError::Damaged},
    {"StatedCodeSizeCutsTheCodes", "rle8.bmp", 34, {8, 0, 0, 0}, PictureError::Damaged},
};

class BitmapField : public ::testing::TestWithParam<BitmapChange> {};

TEST_P(BitmapField, DecidesTheResult) {
  const BitmapChange& c = GetParam();
  std::vector<std::uint8_t> bytes = picture_files::read(c.file);
  // The patch must lie inside the fixture, or the copy would write past the vector.
  ASSERT_LE(c.offset + c.bytes.size(), bytes.size());
  std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
  ui::Dib dib;
  EXPECT_EQ(decode(c.file, bytes, dib), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, BitmapField, ::testing::ValuesIn(kBitmapChanges),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BitmapFile, ColoursUsedAboveTheDepthAreCappedAtIt) {
  // A 1-bit bitmap whose header claims 300 colours still has a table of 2.
  std::vector<std::uint8_t> bytes = picture_files::read("bmp1.bmp");
  // Colours used, little-endian at file offset 46: 0x2C + 0x01 * 256 = 300.
  bytes[46] = 0x2C;
  bytes[47] = 0x01;
  ui::Dib dib;
  ASSERT_EQ(decode("x.bmp", bytes, dib), PictureError::None);
  // Offset 32 of the header is colours used; 40 bytes plus two 4-byte entries gives 48.
  EXPECT_EQ(le32(dib.info().data() + 32), 2u);
  EXPECT_EQ(dib.info().size(), 40u + 2 * 4);
}

TEST(JpegFile, CmykPicturesAreShownInRgb) {
  ui::Dib dib;
  ASSERT_EQ(decode("jpeg_cmyk.jpg", picture_files::read("jpeg_cmyk.jpg"), dib), PictureError::None);
  EXPECT_EQ(dib.info()[14], 32);
}

TEST(JpegMemory, RequestsBeyondTheBudgetFailAndFreedBlocksReturnToIt) {
  // Cleared first, so a flag left by an earlier test cannot pass the check below.
  ui::clearJpegBudgetExceeded();
  void* half = ui::jpegAllocate(ui::kJpegMemoryBudget / 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(ui::jpegAllocate(ui::kJpegMemoryBudget / 2), nullptr);
  EXPECT_TRUE(ui::jpegBudgetExceeded());
  ui::jpegFree(half);
  void* again = ui::jpegAllocate(ui::kJpegMemoryBudget / 2);
  EXPECT_NE(again, nullptr);
  ui::jpegFree(again);
}

// A decoder that reads what a damaged file never set reads zeros, never an
// earlier picture's tables.
TEST(JpegMemory, BlocksComeZeroedAlsoWhereTheyGrow) {
  // The second round follows a freed block filled with 0xAB, so it fails if dirtied memory comes
  // back uncleared.
  for (int round = 0; round < 2; ++round) {
    auto* block = static_cast<unsigned char*>(ui::jpegAllocate(4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + 4096, 0), 4096) << "round " << round;
    std::fill(block, block + 16, 0xAB);
    auto* grown = static_cast<unsigned char*>(ui::jpegReallocate(block, 8192));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::count(grown, grown + 16, 0xAB), 16);
    // Apart from the 16 marked bytes, everything must read zero, including the 4096 bytes added by
    // the growth.
    EXPECT_EQ(std::count(grown + 16, grown + 8192, 0), 8192 - 16);
    std::fill(grown, grown + 8192, 0xAB);
    ui::jpegFree(grown);
  }
}

TEST(PictureFormat, ChosenByTheExtensionInAnyCase) {
  // Only the last path component's extension counts, in any case; a directory named like a bitmap,
  // or a bare name, gives Unknown.
  EXPECT_EQ(ui::pictureFormatOf("C:\\TEMP\\KRX1\\installer.BMP"), ui::PictureFormat::Bitmap);
  EXPECT_EQ(ui::pictureFormatOf("a.bmp"), ui::PictureFormat::Bitmap);
  EXPECT_EQ(ui::pictureFormatOf("installer.jpg"), ui::PictureFormat::Jpeg);
  EXPECT_EQ(ui::pictureFormatOf("x.JPEG"), ui::PictureFormat::Jpeg);
  EXPECT_EQ(ui::pictureFormatOf("movie.swf"), ui::PictureFormat::Unknown);
  EXPECT_EQ(ui::pictureFormatOf("C:\\dir.bmp\\picture"), ui::PictureFormat::Unknown);
  EXPECT_EQ(ui::pictureFormatOf("bmp"), ui::PictureFormat::Unknown);
}
}  // namespace
