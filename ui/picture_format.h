#pragma once
// Pictures an image shows: the format chosen by the file's extension, the
// reasons a picture is refused, and the bounds that keep a damaged or
// hostile file from taking the machine's memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ui {

enum class PictureFormat : std::uint8_t { Unknown, Bitmap, Jpeg };

// ".bmp" is a Windows bitmap, ".jpg" and ".jpeg" a JPEG picture, in any
// letter case; anything else is Unknown.
PictureFormat pictureFormatOf(std::string_view path);

enum class PictureError : std::uint8_t {
  None,
  UnknownFormat,  // the extension names no format we show
  Unreadable,     // the file cannot be opened or read
  TooLarge,       // beyond the bounds below
  Damaged,        // not a picture of its format, cut short or inconsistent
  Unsupported,    // a form of the format that is not shown
  NoMemory,       // the system has not the memory
  System,         // the system refused the picture
};

// A picture file is read whole, so files are refused above this size.
inline constexpr std::size_t kMaxPictureFileSize = 20 * 1024 * 1024;
// Neither side longer, and no more pixels in all (2048 x 2048): at most
// 16 MiB as the system's bitmap at 32 bits per pixel.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uint32_t kMaxPicturePixels = 4 * 1024 * 1024;
// What the JPEG decoder may hold at once, its output included.
inline constexpr std::size_t kJpegMemoryBudget = 64 * 1024 * 1024;

// Whether a width and height are within the bounds (both at least 1).
bool pictureSizeAllowed(std::int64_t width, std::int64_t height);

}  // namespace ui
