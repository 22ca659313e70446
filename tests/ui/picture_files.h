#pragma once
// The committed picture fixtures (tests/ui/pictures) and the pixels each
// must show (NAME.ppm beside it), for the host and the Wine tests.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace picture_files {

inline std::string path(const std::string& name) { return std::string(SAVER_PICTURES_DIR) + "/" + name; }

inline std::vector<std::uint8_t> read(const std::string& name) {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Rgb> rgb;  // rows top-down
  Rgb at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// A binary PPM ("P6 W H 255") as the fixture script writes it.
inline Pixels readPpm(const std::string& name) {
  std::ifstream in(path(name), std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Pixels p;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.rgb.resize(static_cast<std::size_t>(p.width * p.height));
  for (Rgb& px : p.rgb) {
    px.r = static_cast<std::uint8_t>(in.get());
    px.g = static_cast<std::uint8_t>(in.get());
    px.b = static_cast<std::uint8_t>(in.get());
  }
  return p;
}

// The largest difference of one channel, and the mean over all channels.
struct Difference {
  int largest = 0;
  double mean = 0;
};

inline Difference compare(const Pixels& a, const Pixels& b) {
  Difference d;
  long total = 0;
  for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
    const int diffs[] = {a.rgb[i].r - b.rgb[i].r, a.rgb[i].g - b.rgb[i].g, a.rgb[i].b - b.rgb[i].b};
    for (int v : diffs) {
      const int m = v < 0 ? -v : v;
      total += m;
      if (m > d.largest) d.largest = m;
    }
  }
  d.mean = a.rgb.empty() ? 0 : static_cast<double>(total) / (3.0 * static_cast<double>(a.rgb.size()));
  return d;
}

// Bitmaps must show their pixels exactly; JPEG decoders may differ by their
// rounding (inverse transform, upsampling), within these bounds.
inline constexpr int kJpegLargestDifference = 12;
inline constexpr double kJpegMeanDifference = 2.0;

struct PictureCase {
  const char* file;
  bool exact;  // a bitmap
};

inline const PictureCase kShownPictures[] = {
    {"bmp1.bmp", true},           {"bmp4.bmp", true},          {"bmp8.bmp", true},
    {"bmp8_topdown.bmp", true},   {"bmp8_core.bmp", true},     {"bmp16.bmp", true},
    {"bmp24.bmp", true},          {"bmp24_topdown.bmp", true}, {"bmp32.bmp", true},
    {"bitfields16.bmp", true},    {"bitfields32.bmp", true},   {"bmp_v4.bmp", true},
    {"bmp_v5.bmp", true},         {"rle4.bmp", true},          {"rle8.bmp", true},
    {"jpeg_baseline.jpg", false}, {"jpeg_420.jpg", false},     {"jpeg_progressive.jpg", false},
    {"jpeg_grey.jpg", false},     {"jpeg_cmyk.jpg", false},
};

inline const char* const kDamagedPictures[] = {
    "bad_cut.bmp",
    "bad_rle_cut.bmp",
    "bad_zero_width.bmp",
    "bad_huge.bmp",
    "bad_empty.bmp",
    "bad_text.bmp",
    "bad_cut.jpg",
    "bad_text.jpg",
    "bad_huge.jpg",
    // Found by fuzzing: a Huffman table of more than 256 symbols, which the
    // decoder would write past its table, after the frame header and in it.
    "bad_huffman.jpg",
    "bad_huffman_header.jpg",
    // Also found by fuzzing: a scan decoded with a table the file never
    // defined, which the decoder reads outside of.
    "bad_undefined_table.jpg",
};

inline std::string caseName(const std::string& file) {
  std::string name;
  for (char c : file) name += (c == '.' ? '_' : c);
  return name;
}

}  // namespace picture_files
