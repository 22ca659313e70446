#pragma once
// The JPEG decoder's allocator: every block it holds counts against
// kJpegMemoryBudget, over all pictures at once, and a request beyond it
// fails (the decoder then gives up cleanly).
#include <cstddef>

namespace ui {

void* jpegAllocate(std::size_t size);
void* jpegReallocate(void* block, std::size_t size);
void jpegFree(void* block);

// Whether a request was refused since the last clear.
bool jpegBudgetExceeded();
void clearJpegBudgetExceeded();

}  // namespace ui
