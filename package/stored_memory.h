#pragma once
// Memory whose size comes from a package: the stored bytes of a compressed
// entry or chunk, the copy block, the data file's directory. It comes from
// the C heap through one hook, so that tests can make it fail; a failure is
// err::OutOfMemory to the caller, never the end of the program.
#include <cstddef>
#include <cstdint>

using AllocationHook = void* (*)(std::size_t size);

// For tests: the hook returns memory from std::malloc, or nullptr to fail;
// nullptr as the hook restores the C heap.
void setAllocationHookForTests(AllocationHook hook);

// `size` bytes (at least 1), or nullptr when the memory is not there.
void* allocateStored(std::size_t size);
void releaseStored(void* bytes);

// A buffer from allocateStored that frees itself; empty after a failure.
class StoredBuffer {
 public:
  StoredBuffer() = default;
  explicit StoredBuffer(std::size_t size) { allocate(size); }
  ~StoredBuffer() { releaseStored(bytes_); }
  StoredBuffer(const StoredBuffer&) = delete;
  StoredBuffer& operator=(const StoredBuffer&) = delete;

  // Replaces what is held by `size` fresh bytes; false when the memory is
  // not there.
  bool allocate(std::size_t size) {
    releaseStored(bytes_);
    bytes_ = static_cast<std::uint8_t*>(allocateStored(size));
    return bytes_ != nullptr;
  }

  explicit operator bool() const { return bytes_ != nullptr; }
  std::uint8_t* get() const { return bytes_; }

 private:
  std::uint8_t* bytes_ = nullptr;
};
