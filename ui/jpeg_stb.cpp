// stb_image, its JPEG decoder only, over our allocator; everything it
// defines stays inside this file. Built without SIMD so that every build
// (host tests, fuzzing, the installer) decodes to the same pixels, and
// without thread-local state, which the installer's runtime does not have.
#include "ui/jpeg_memory.h"
#include "ui/picture_format.h"

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_SIMD
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS 8192
#define STBI_MALLOC(size) ui::jpegAllocate(size)
#define STBI_REALLOC(block, size) ui::jpegReallocate(block, size)
#define STBI_FREE(block) ui::jpegFree(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "ui/jpeg_stb.h"

static_assert(STBI_MAX_DIMENSIONS == ui::kMaxPictureSide);

namespace ui {

bool jpegInfo(const std::uint8_t* data, int size, int& width, int& height) {
  int components = 0;
  return stbi_info_from_memory(data, size, &width, &height, &components) != 0;
}

std::uint8_t* jpegDecodeRgba(const std::uint8_t* data, int size, int& width, int& height) {
  int components = 0;
  return stbi_load_from_memory(data, size, &width, &height, &components, 4);
}

}  // namespace ui
