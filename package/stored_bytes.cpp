/*
 * Moves a package entry's stored bytes out of a ReadableFile, with the range checked against the
 * file's size before any seek, allocation or read.
 */
#include "package/stored_bytes.h"

namespace {
const std::uint32_t kCopyBlockSize = 64 * 1024;
}  // namespace

InstallError StoredBytes::locate() {
  std::uint64_t fileSize = 0;
  const InstallError sized = file_.size(fileSize);
  if (sized != err::Success) return sized;
  // Both values are known non-negative before the cast, so a negative start or length is refused
  // instead of wrapping.
  if (start_ < 0 || length_ < 0 || static_cast<std::uint64_t>(start_ + length_) > fileSize) return err::ReadShort;
  return file_.seek(static_cast<std::uint32_t>(start_));
}

InstallError StoredBytes::readWhole() {
  const auto length = static_cast<std::uint32_t>(length_);
  if (!buffer_.allocate(length)) return err::OutOfMemory;
  return file_.readExact(buffer_.get(), length);
}

InstallError StoredBytes::copyTo(BoundedSink& sink) {
  StoredBuffer block(kCopyBlockSize);
  if (!block) return err::OutOfMemory;
  std::int64_t left = length_;
  while (left > 0 && !sink.stopped()) {
    const std::uint32_t want = left < kCopyBlockSize ? static_cast<std::uint32_t>(left) : kCopyBlockSize;
    std::uint32_t got = 0;
    InstallError result = file_.readSome(block.get(), want, got);
    // A successful read of nothing would loop forever; it counts as the file ending.
    if (result == err::Success && got == 0) result = err::ReadBeyondEnd;
    if (result != err::Success) return result;
    sink.write(block.get(), got);
    left -= got;
  }
  return err::Success;
}
