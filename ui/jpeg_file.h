#pragma once
// JPEG pictures (".jpg") decoded by stb_image's JPEG decoder (baseline and
// progressive, greyscale and colour in any sampling, Adobe CMYK and YCCK
// turned into RGB) into a 32-bit bottom-up Dib. The decoder works within
// kJpegMemoryBudget; a picture beyond the size bounds is refused from its
// header before anything is decoded.
#include <cstdint>
#include <span>

#include "ui/dib.h"
#include "ui/picture_format.h"

namespace ui {

// None, Damaged (not a JPEG picture, cut short, inconsistent), TooLarge
// (beyond the size bounds or the memory budget); out is left empty then.
// maxPixels may bound the pixels tighter (the fuzz target's speed).
PictureError decodeJpegFile(std::span<const std::uint8_t> file, Dib& out, std::uint32_t maxPixels = kMaxPicturePixels);

}  // namespace ui
