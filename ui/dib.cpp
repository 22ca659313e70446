/*
 * Serialises a DibHeader as a little-endian 40-byte BITMAPINFOHEADER at the start of a Dib's info
 * buffer, the block the system reads.
 */
#include "ui/dib.h"

#include <cstring>

namespace ui {

namespace {
void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
}  // namespace

void writeDibHeader(const DibHeader& header, std::span<std::uint8_t> out) {
  // Zeroing first leaves the resolution and important-colour fields at 0; out must hold at least
  // 40 bytes.
  std::memset(out.data(), 0, Dib::kHeaderSize);
  std::uint8_t* p = out.data();
  put32(p, Dib::kHeaderSize);
  put32(p + 4, static_cast<std::uint32_t>(header.width));
  put32(p + 8, static_cast<std::uint32_t>(header.height));
  p[12] = 1;  // planes
  p[14] = static_cast<std::uint8_t>(header.bitCount);
  p[15] = static_cast<std::uint8_t>(header.bitCount >> 8);
  put32(p + 16, header.compression);
  put32(p + 20, header.sizeImage);
  put32(p + 32, header.coloursUsed);
}

}  // namespace ui
