/*
 * Sends package-sized allocations through a test hook or malloc.
 */
#include "package/stored_memory.h"

#include <cstdlib>

namespace {
AllocationHook& hook() {
  static AllocationHook value = nullptr;
  return value;
}
}  // namespace

void setAllocationHookForTests(AllocationHook h) { hook() = h; }

void* allocateStored(std::size_t size) {
  // Zero becomes one byte, so a successful empty allocation is never mistaken for failure.
  const std::size_t n = size > 0 ? size : 1;
  return hook() ? hook()(n) : std::malloc(n);
}

void releaseStored(void* bytes) { std::free(bytes); }
