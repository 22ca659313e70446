/*
 * Picks the decoder by format: the bitmap decoder takes the buffer by move, while the JPEG decoder
 * reads its bytes as a span.
 */
#include "ui/picture_decode.h"

#include <utility>

#include "ui/bitmap_file.h"
#include "ui/jpeg_file.h"

namespace ui {

PictureError decodePicture(PictureFormat format, ByteBuffer file, Dib& out) {
  switch (format) {
    case PictureFormat::Bitmap:
      return decodeBitmapFile(std::move(file), out);
    case PictureFormat::Jpeg:
      return decodeJpegFile(file.bytes(), out);
    // Unknown, and any value outside the enum, gives UnknownFormat.
    case PictureFormat::Unknown:
      break;
  }
  return PictureError::UnknownFormat;
}

}  // namespace ui
