#pragma once
// The two calls of stb_image the JPEG picture decoder makes.
#include <cstdint>

namespace ui {

// Reads the header only: the picture's size, or false for no JPEG picture.
bool jpegInfo(const std::uint8_t* data, int size, int& width, int& height);
// The picture as rows of R, G, B, 255 bytes, top-down, in a block from
// jpegAllocate; nullptr when it cannot be decoded.
std::uint8_t* jpegDecodeRgba(const std::uint8_t* data, int size, int& width, int& height);

}  // namespace ui
