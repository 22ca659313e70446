#pragma once
// A device-independent bitmap as the system takes it: a 40-byte
// BITMAPINFOHEADER, the three colour masks of a bit-field bitmap, the colour
// table (4 bytes an entry), and apart from these the pixel rows, bottom-up.
// Built by the portable picture decoders, handed to the system by the
// Windows part.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ui {

class Dib {
 public:
  static constexpr std::size_t kHeaderSize = 40;
  static constexpr std::size_t kMaxInfoSize = kHeaderSize + 12 + 256 * 4;
  using Release = void (*)(void*);

  Dib() = default;
  ~Dib() { reset(); }
  Dib(Dib&&) = delete;
  Dib& operator=(Dib&&) = delete;

  // The header block (header, masks, colour table).
  std::span<const std::uint8_t> info() const { return {info_.data(), infoSize_}; }
  std::span<std::uint8_t> infoBuffer() { return info_; }
  void setInfoSize(std::size_t size) { infoSize_ = size; }

  // The pixels: bytes inside a block that release frees when the Dib goes.
  std::span<const std::uint8_t> bits() const { return {bits_, bitsSize_}; }
  void setBits(std::uint8_t* storage, Release release, std::size_t offset, std::size_t size) {
    reset();
    storage_ = storage;
    release_ = release;
    bits_ = storage + offset;
    bitsSize_ = size;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  void reset() {
    if (storage_ != nullptr && release_ != nullptr) release_(storage_);
    storage_ = nullptr;
    bits_ = nullptr;
    bitsSize_ = 0;
  }

  alignas(4) std::array<std::uint8_t, kMaxInfoSize> info_{};
  std::size_t infoSize_ = 0;
  std::uint8_t* storage_ = nullptr;
  Release release_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  std::size_t bitsSize_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// Writes a BITMAPINFOHEADER (little-endian) into the first 40 bytes of out.
struct DibHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t coloursUsed = 0;
};
void writeDibHeader(const DibHeader& header, std::span<std::uint8_t> out);

// Compression values of the header.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

}  // namespace ui
