/*
 * Classifies a path by its extension and checks a width and height against the picture bounds.
 */
#include "ui/picture_format.h"

#include "core/file_names.h"

namespace ui {

PictureFormat pictureFormatOf(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return PictureFormat::Unknown;
  // The extension is lowercased, so "Photo.JPG" gives "jpg". For "a.b\\c" the text after the last
  // dot is "b\\c", which is refused below.
  const std::string extension = asciiLower(path.substr(dot + 1));
  // A dot in a folder name is no extension.
  if (extension.find_first_of("\\/") != std::string::npos) return PictureFormat::Unknown;
  if (extension == "bmp") return PictureFormat::Bitmap;
  if (extension == "jpg" || extension == "jpeg") return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
  // The product is taken in 64 bits, so 8192 by 8192 (67,108,864 pixels) is computed without
  // overflow and refused as more than kMaxPicturePixels.
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace ui
