#pragma once
// A block of bytes from malloc: a request the system cannot meet is a
// failure the caller reports, not the end of the program (the installer's
// operator new ends it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace ui {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer() { std::free(data_); }
  ByteBuffer(ByteBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Replaces the contents with size uninitialised bytes; false (and empty)
  // when the memory is not there.
  bool allocate(std::size_t size) {
    std::free(data_);
    size_ = 0;
    data_ = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (data_ == nullptr) return false;
    size_ = size;
    return true;
  }
  // Keeps the first size bytes (size no larger than now).
  void shrink(std::size_t size) {
    if (size < size_) size_ = size;
  }

  // Hands the block over; the caller frees it with std::free.
  std::uint8_t* release() {
    std::uint8_t* data = data_;
    data_ = nullptr;
    size_ = 0;
    return data;
  }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace ui
