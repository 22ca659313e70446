#include "ui/bitmap_file.h"

#include <cstdlib>

namespace ui {

namespace {
// Format notes. A bitmap file is a 14-byte file header ("BM", file size,
// two reserved words, offset of the pixels) and an info header whose first
// 4 bytes give its size:
//   12        OS/2 1.x core header: width, height (16 bits, unsigned),
//             planes, bits per pixel; colour table of 3-byte entries.
//   40        BITMAPINFOHEADER: width, height (32 bits, signed: negative
//             means rows top-down), planes, bits per pixel, compression,
//             image size, resolution x and y, colours used, important.
//             Bit fields put three 4-byte masks after it.
//   52, 56    the same with the masks (and an alpha mask) inside.
//   108, 124  version 4 and 5 headers: masks inside, then colour space,
//             gamma and (5) profile fields, which are not needed to show it.
// Then the colour table (bits per pixel 1, 4, 8: "colours used" entries, 0
// meaning all 2^bits, 4 bytes each), then, at the offset, the pixel rows,
// each padded to 4 bytes, bottom-up unless the height is negative; RLE8 and
// RLE4 rows are run-length codes instead (see checkRle).
constexpr std::size_t kFileHeaderSize = 14;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The header's fields that decide how the rest is read.
struct BitmapHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top-down
  std::uint32_t planes = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t sizeImage = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t masks[3] = {};
  bool core = false;            // 3-byte colour table entries
  std::size_t tableOffset = 0;  // where the colour table starts
};

bool readHeader(std::span<const std::uint8_t> file, BitmapHeader& h) {
  if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint8_t* p = file.data() + kFileHeaderSize;
  const std::uint32_t size = le32(p);
  if (file.size() - kFileHeaderSize < size) return false;
  if (size == 12) {
    h.core = true;
    h.width = le16(p + 4);
    h.height = le16(p + 6);
    h.planes = le16(p + 8);
    h.bitCount = le16(p + 10);
    h.tableOffset = kFileHeaderSize + size;
    return true;
  }
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return false;
  h.width = static_cast<std::int32_t>(le32(p + 4));
  h.height = static_cast<std::int32_t>(le32(p + 8));
  h.planes = le16(p + 12);
  h.bitCount = le16(p + 14);
  h.compression = le32(p + 16);
  h.sizeImage = le32(p + 20);
  h.coloursUsed = le32(p + 32);
  h.tableOffset = kFileHeaderSize + size;
  if (h.compression != kBiBitfields) return true;
  const std::uint8_t* masks = p + 40;
  if (size == 40) {
    // The masks follow the header.
    if (file.size() - h.tableOffset < 12) return false;
    h.tableOffset += 12;
  }
  for (int i = 0; i < 3; ++i) h.masks[i] = le32(masks + 4 * i);
  return true;
}

// One run of set bits, inside the pixel's bits, apart from the others.
bool masksUsable(const std::uint32_t (&masks)[3], std::uint32_t bitCount) {
  std::uint32_t seen = 0;
  for (std::uint32_t mask : masks) {
    if (mask == 0 || (mask & seen) != 0) return false;
    if (bitCount == 16 && mask > 0xFFFF) return false;
    const std::uint32_t low = mask & (~mask + 1);
    // Adding the lowest set bit carries through a contiguous run.
    const std::uint64_t above = static_cast<std::uint64_t>(mask) + low;
    if ((above & mask) != 0) return false;
    seen |= mask;
  }
  return true;
}

PictureError checkFormat(const BitmapHeader& h) {
  if (h.planes != 1) return PictureError::Damaged;
  const std::uint32_t bits = h.bitCount;
  if (h.core) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 ? PictureError::None : PictureError::Unsupported;
  }
  switch (h.compression) {
    case kBiRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 ? PictureError::None
                                                                                           : PictureError::Unsupported;
    case kBiRle8:
    case kBiRle4:
      if (bits != (h.compression == kBiRle8 ? 8u : 4u)) return PictureError::Damaged;
      // Run-length rows are always bottom-up.
      return h.height > 0 ? PictureError::None : PictureError::Damaged;
    case kBiBitfields:
      if (bits != 16 && bits != 32) return PictureError::Damaged;
      return masksUsable(h.masks, bits) ? PictureError::None : PictureError::Damaged;
    default:
      return PictureError::Unsupported;
  }
}

// Format notes (RLE8, RLE4): pairs of bytes. A non-zero first byte is a run
// of that many pixels of the second byte (RLE4: its two nibbles in turn).
// A zero first byte escapes: 0 ends the row, 1 ends the bitmap, 2 moves right
// and up by the next two bytes, 3 and more are that many literal pixels
// (RLE4: two a byte), padded to an even number of bytes. The codes must end
// the bitmap inside the data, and every pixel must land inside the picture;
// returns the length of the codes up to the end, or 0 when they are damaged.
std::size_t checkRle(std::span<const std::uint8_t> data, std::int64_t width, std::int64_t height, bool rle4) {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t at = 0;
  // RLE4 runs come in pixel pairs; one may spill past an odd width.
  const std::int64_t rowEnd = width + (rle4 ? 1 : 0);
  while (data.size() - at >= 2) {
    const std::uint8_t count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count != 0) {
      if (y >= height || x + count > rowEnd) return 0;
      x += count;
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return at;
    } else if (value == 2) {
      if (data.size() - at < 2) return 0;
      x += data[at];
      y += data[at + 1];
      at += 2;
      if (x > width || y > height) return 0;
    } else {
      const std::size_t bytes = rle4 ? (value + 3u) / 4u * 2u : (value + 1u) / 2u * 2u;
      if (y >= height || x + value > rowEnd || data.size() - at < bytes) return 0;
      x += value;
      at += bytes;
    }
  }
  return 0;
}

std::uint64_t rowStride(std::int64_t width, std::uint32_t bitCount) {
  return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
}

void flipRows(std::uint8_t* bits, std::size_t stride, std::size_t rows) {
  for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = bits + top * stride;
    std::uint8_t* b = bits + bottom * stride;
    for (std::size_t i = 0; i < stride; ++i) {
      const std::uint8_t t = a[i];
      a[i] = b[i];
      b[i] = t;
    }
  }
}

// Writes the normalised header block into out; returns its size.
std::size_t writeInfo(const BitmapHeader& h, std::span<const std::uint8_t> file, std::uint32_t tableEntries,
                      std::uint32_t sizeImage, Dib& out) {
  DibHeader header;
  header.width = static_cast<std::int32_t>(h.width);
  header.height = static_cast<std::int32_t>(h.height < 0 ? -h.height : h.height);
  header.bitCount = static_cast<std::uint16_t>(h.bitCount);
  header.compression = h.compression;
  header.sizeImage = sizeImage;
  header.coloursUsed = tableEntries;
  std::span<std::uint8_t> info = out.infoBuffer();
  writeDibHeader(header, info);
  std::size_t at = Dib::kHeaderSize;
  if (h.compression == kBiBitfields) {
    for (std::uint32_t mask : h.masks) {
      put32(info.data() + at, mask);
      at += 4;
    }
  }
  const std::size_t entrySize = h.core ? 3 : 4;
  for (std::uint32_t i = 0; i < tableEntries; ++i) {
    const std::uint8_t* entry = file.data() + h.tableOffset + i * entrySize;
    info[at++] = entry[0];
    info[at++] = entry[1];
    info[at++] = entry[2];
    info[at++] = 0;
  }
  return at;
}
}  // namespace

PictureError decodeBitmapFile(ByteBuffer fileBuffer, Dib& out) {
  const std::span<const std::uint8_t> file = fileBuffer.bytes();
  BitmapHeader h;
  if (!readHeader(file, h)) return PictureError::Damaged;
  if (const PictureError format = checkFormat(h); format != PictureError::None) return format;
  const std::int64_t rows = h.height < 0 ? -h.height : h.height;
  if (h.width <= 0 || rows <= 0) return PictureError::Damaged;
  if (!pictureSizeAllowed(h.width, rows)) return PictureError::TooLarge;

  std::uint32_t tableEntries = 0;
  if (h.bitCount <= 8) {
    const std::uint32_t all = 1u << h.bitCount;
    tableEntries = h.core || h.coloursUsed == 0 || h.coloursUsed > all ? all : h.coloursUsed;
  }
  const std::uint64_t tableEnd = h.tableOffset + static_cast<std::uint64_t>(tableEntries) * (h.core ? 3 : 4);
  const std::uint64_t offset = le32(file.data() + 10);
  if (tableEnd > file.size() || offset < tableEnd || offset >= file.size()) return PictureError::Damaged;
  const std::span<const std::uint8_t> data = file.subspan(static_cast<std::size_t>(offset));

  std::uint64_t bitsSize = 0;
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    // The stated size, when there is one, bounds the codes.
    const std::span<const std::uint8_t> codes =
        h.sizeImage != 0 && h.sizeImage < data.size() ? data.first(h.sizeImage) : data;
    bitsSize = checkRle(codes, h.width, rows, h.compression == kBiRle4);
    if (bitsSize == 0) return PictureError::Damaged;
  } else {
    const std::uint64_t stride = rowStride(h.width, h.bitCount);
    bitsSize = stride * static_cast<std::uint64_t>(rows);
    if (bitsSize > data.size()) return PictureError::Damaged;
    if (h.height < 0) {
      flipRows(fileBuffer.data() + offset, static_cast<std::size_t>(stride), static_cast<std::size_t>(rows));
    }
  }

  out.setInfoSize(writeInfo(h, file, tableEntries, static_cast<std::uint32_t>(bitsSize), out));
  out.setSize(static_cast<int>(h.width), static_cast<int>(rows));
  out.setBits(fileBuffer.release(), &std::free, static_cast<std::size_t>(offset), static_cast<std::size_t>(bitsSize));
  return PictureError::None;
}

}  // namespace ui
