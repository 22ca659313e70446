// Any bytes as a ".bmp" file through the bitmap checks.
#include <cstring>

#include "ui/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::ByteBuffer file;
  if (!file.allocate(size)) return 0;
  if (size != 0) std::memcpy(file.data(), data, size);
  ui::Dib dib;
  if (ui::decodeBitmapFile(std::move(file), dib) == ui::PictureError::None) {
    // What the system would be given lies inside what was checked.
    volatile std::uint8_t sum = 0;
    for (std::uint8_t b : dib.bits()) sum = static_cast<std::uint8_t>(sum + b);
    for (std::uint8_t b : dib.info()) sum = static_cast<std::uint8_t>(sum + b);
  }
  return 0;
}
