// Any bytes as a ".jpg" file through the JPEG decoder and its bounds. The
// pictures are kept small (every size decodes through the same code), so
// that a few bytes claiming millions of pixels do not stall the run.
#include "ui/jpeg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::Dib dib;
  if (ui::decodeJpegFile({data, size}, dib, 256 * 256) == ui::PictureError::None) {
    volatile std::uint8_t sum = 0;
    for (std::uint8_t b : dib.bits()) sum = static_cast<std::uint8_t>(sum + b);
  }
  return 0;
}
