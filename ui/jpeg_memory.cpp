#include "ui/jpeg_memory.h"

#include <cstdlib>
#include <cstring>

#include "ui/picture_format.h"

namespace ui {

namespace {
// Each block carries its size in front, at the alignment malloc gives.
constexpr std::size_t kPrefix = 16;

// One GUI thread decodes pictures, one at a time.
std::size_t held = 0;
bool exceeded = false;

std::size_t& sizeOf(void* block) {
  return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(block) - kPrefix);
}

bool fits(std::size_t size) {
  if (size > kJpegMemoryBudget - held || kJpegMemoryBudget - held - size < kPrefix) {
    exceeded = true;
    return false;
  }
  return true;
}
}  // namespace

// Blocks come zeroed: the decoder reads state that a damaged file never
// sets (a Huffman table no DHT segment defined), which would otherwise be
// whatever an earlier picture left in the heap, and a stale table sends its
// symbol lookup outside the table.
void* jpegAllocate(std::size_t size) {
  if (!fits(size)) return nullptr;
  auto* base = static_cast<unsigned char*>(std::calloc(1, size + kPrefix));
  if (base == nullptr) return nullptr;
  held += size + kPrefix;
  std::memcpy(base, &size, sizeof size);
  return base + kPrefix;
}

void* jpegReallocate(void* block, std::size_t size) {
  if (block == nullptr) return jpegAllocate(size);
  const std::size_t old = sizeOf(block);
  if (size <= old) return block;
  void* grown = jpegAllocate(size);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, block, old);
  jpegFree(block);
  return grown;
}

void jpegFree(void* block) {
  if (block == nullptr) return;
  held -= sizeOf(block) + kPrefix;
  std::free(static_cast<unsigned char*>(block) - kPrefix);
}

bool jpegBudgetExceeded() { return exceeded; }

void clearJpegBudgetExceeded() { exceeded = false; }

}  // namespace ui
