#include "ui/jpeg_file.h"

#include "ui/jpeg_memory.h"
#include "ui/jpeg_stb.h"

namespace ui {

namespace {
// Format notes. A JPEG file is a sequence of markers (0xFF, a code), most
// followed by a big-endian length that counts itself and the segment's
// bytes. After a start-of-scan segment (0xDA) the entropy-coded data runs
// up to the next marker that is neither a stuffed 0xFF 0x00 nor a restart
// (0xD0 to 0xD7). The picture ends with 0xFF 0xD9; whatever follows it is
// ignored. The decoder itself is lenient with files that end early (it
// shows grey where the data ran out); such a file is refused here instead.
// A Huffman table segment (0xC4) holds tables of a class/id byte (class 0
// DC, 1 AC; id 0 to 3), 16 code counts and as many symbols as the counts add
// up to, at most 256. A scan header (0xDA) names, per component, the DC and
// AC table it decodes with (high and low nibble), then the spectral range
// and the approximation bits. The decoder of this version trusts the sum and
// decodes with a table whether or not the file defined it, so both are
// checked here first. `defined` has one bit per class and id.
bool huffmanTablesFit(std::span<const std::uint8_t> segment, unsigned& defined) {
  std::size_t at = 0;
  while (at < segment.size()) {
    if (segment.size() - at < 17 || (segment[at] >> 4) > 1 || (segment[at] & 15) > 3) return false;
    std::size_t symbols = 0;
    for (std::size_t i = 1; i <= 16; ++i) symbols += segment[at + i];
    if (symbols > 256 || segment.size() - at - 17 < symbols) return false;
    defined |= 1u << ((segment[at] >> 4) * 4 + (segment[at] & 15));
    at += 17 + symbols;
  }
  return true;
}

bool scanTablesDefined(std::span<const std::uint8_t> segment, unsigned defined) {
  if (segment.empty()) return false;
  const std::size_t components = segment[0];
  if (segment.size() < 1 + 2 * components + 3) return false;
  const std::uint8_t spectralStart = segment[1 + 2 * components];
  const std::uint8_t spectralEnd = segment[2 + 2 * components];
  const std::uint8_t approximationHigh = segment[3 + 2 * components] >> 4;
  const bool usesDc = spectralStart == 0 && approximationHigh == 0;
  const bool usesAc = spectralEnd > 0;
  for (std::size_t i = 0; i < components; ++i) {
    const std::uint8_t tables = segment[2 + 2 * i];
    const unsigned dc = tables >> 4;
    const unsigned ac = tables & 15;
    if (usesDc && (dc > 3 || (defined & (1u << dc)) == 0)) return false;
    if (usesAc && (ac > 3 || (defined & (1u << (4 + ac))) == 0)) return false;
  }
  return true;
}

bool wellFormed(std::span<const std::uint8_t> file) {
  const std::size_t size = file.size();
  if (size < 4 || file[0] != 0xFF || file[1] != 0xD8) return false;
  std::size_t at = 2;
  unsigned defined = 0;
  while (at + 1 < size) {
    if (file[at] != 0xFF) return false;
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (size - at < 4) return false;
    const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || size - at - 2 < length) return false;
    const std::span<const std::uint8_t> segment = file.subspan(at + 4, length - 2);
    if (marker == 0xC4 && !huffmanTablesFit(segment, defined)) return false;
    at += 2 + length;
    if (marker != 0xDA) continue;
    if (!scanTablesDefined(segment, defined)) return false;
    while (at + 1 < size) {
      if (file[at] == 0xFF) {
        const std::uint8_t next = file[at + 1];
        if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF) break;
        at += next == 0xFF ? 1 : 2;
        continue;
      }
      ++at;
    }
  }
  return false;
}

void freeJpegBlock(void* block) { jpegFree(block); }

// R, G, B, 255 top-down into B, G, R, 0 bottom-up, in place.
void toDibOrder(std::uint8_t* pixels, std::size_t width, std::size_t height) {
  const std::size_t stride = width * 4;
  for (std::size_t i = 0; i < stride * height; i += 4) {
    const std::uint8_t red = pixels[i];
    pixels[i] = pixels[i + 2];
    pixels[i + 2] = red;
    pixels[i + 3] = 0;
  }
  for (std::size_t top = 0; top < height / 2; ++top) {
    std::uint8_t* a = pixels + top * stride;
    std::uint8_t* b = pixels + (height - 1 - top) * stride;
    for (std::size_t i = 0; i < stride; ++i) {
      const std::uint8_t t = a[i];
      a[i] = b[i];
      b[i] = t;
    }
  }
}
}  // namespace

PictureError decodeJpegFile(std::span<const std::uint8_t> file, Dib& out, std::uint32_t maxPixels) {
  if (file.size() > kMaxPictureFileSize) return PictureError::TooLarge;
  const int size = static_cast<int>(file.size());
  int width = 0;
  int height = 0;
  // The structure first: reading the header already builds the tables.
  if (!wellFormed(file)) return PictureError::Damaged;
  if (!jpegInfo(file.data(), size, width, height)) return PictureError::Damaged;
  if (!pictureSizeAllowed(width, height) || static_cast<std::int64_t>(width) * height > maxPixels) {
    return PictureError::TooLarge;
  }
  clearJpegBudgetExceeded();
  std::uint8_t* pixels = jpegDecodeRgba(file.data(), size, width, height);
  if (pixels == nullptr) return jpegBudgetExceeded() ? PictureError::TooLarge : PictureError::Damaged;

  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  toDibOrder(pixels, static_cast<std::size_t>(width), static_cast<std::size_t>(height));
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = 32;
  header.compression = kBiRgb;
  header.sizeImage = static_cast<std::uint32_t>(bytes);
  writeDibHeader(header, out.infoBuffer());
  out.setInfoSize(Dib::kHeaderSize);
  out.setSize(width, height);
  out.setBits(pixels, &freeJpegBlock, 0, bytes);
  return PictureError::None;
}

}  // namespace ui
