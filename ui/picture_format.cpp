#include "ui/picture_format.h"

namespace ui {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}
}  // namespace

PictureFormat pictureFormatOf(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return PictureFormat::Unknown;
  const std::string_view extension = path.substr(dot + 1);
  // A dot in a folder name is no extension.
  if (extension.find_first_of("\\/") != std::string_view::npos) return PictureFormat::Unknown;
  if (equalsIgnoringCase(extension, "bmp")) return PictureFormat::Bitmap;
  if (equalsIgnoringCase(extension, "jpg") || equalsIgnoringCase(extension, "jpeg")) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace ui
