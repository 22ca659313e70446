/*
 * Loads a picture file into a bitmap in the screen's format. The format is taken from the path,
 * the file's bytes are read up to a size limit and decoded into a Dib, and the system then makes
 * the HBITMAP that bitmap_ holds. Every failure step returns its PictureError.
 */
#include "ui/picture.h"

#include <utility>

#include "ui/dib.h"
#include "ui/file_bytes.h"
#include "ui/picture_decode.h"

namespace ui {

namespace {
// Maps the file read's system error code to a PictureError: zero means success, and any code but
// the two named ones becomes Unreadable.
PictureError readError(unsigned long error) {
  switch (error) {
    case 0:
      return PictureError::None;
    case ERROR_FILE_TOO_LARGE:
      return PictureError::TooLarge;
    case ERROR_NOT_ENOUGH_MEMORY:
      return PictureError::NoMemory;
    default:
      return PictureError::Unreadable;
  }
}

// The system turns the checked bitmap (any depth, run-length or bit-field
// rows) into a bitmap of the screen's format.
HBITMAP screenBitmap(const Dib& dib) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.info().data());
  core::WindowDc screen(nullptr);
  return CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, dib.bits().data(), info, DIB_RGB_COLORS);
}
}  // namespace

PictureError TPicture::loadFromFile(const char* path) {
  // Clearing first means any early return leaves no bitmap and a size of zero.
  clear();
  const PictureFormat format = pictureFormatOf(path);
  if (format == PictureFormat::Unknown) return PictureError::UnknownFormat;
  ByteBuffer file;
  if (const PictureError error = readError(readFileBytes(path, kMaxPictureFileSize, file));
      error != PictureError::None) {
    return error;
  }
  Dib dib;
  if (const PictureError error = decodePicture(format, std::move(file), dib); error != PictureError::None) {
    return error;
  }
  bitmap_.reset(screenBitmap(dib));
  // A null bitmap leaves width and height at zero.
  if (!bitmap_) return PictureError::System;
  width_ = dib.width();
  height_ = dib.height();
  return PictureError::None;
}

void TPicture::clear() {
  bitmap_.reset();
  width_ = 0;
  height_ = 0;
}

}  // namespace ui
