/*
 * Windows forms of the StoredBytes steps. Plain bytes are written straight into a WinFile, and a
 * whole buffer is handed to a compressor for expansion. checkExpandedLength then compares the
 * written file's length with the expected one.
 */
#include "package/stored_bytes.h"

namespace {
const std::uint32_t kCopyBlockSize = 64 * 1024;
}  // namespace

InstallError StoredBytes::locate() {
  std::uint64_t fileSize = 0;
  const InstallError sized = file_.size(fileSize);
  if (sized != err::Success) return sized;
  if (start_ < 0 || length_ < 0 || start_ + length_ > static_cast<std::int64_t>(fileSize)) return err::ReadShort;
  return file_.seek(static_cast<std::uint32_t>(start_));
}

InstallError StoredBytes::readWhole() {
  const std::uint32_t length = static_cast<std::uint32_t>(length_);
  if (!buffer_.allocate(length)) return err::OutOfMemory;
  return file_.readExact(buffer_.get(), length);
}

InstallError StoredBytes::expandTo(TCompressor& compressor, const std::string& targetPath) {
  // Uses the buffer filled by readWhole, so readWhole must come first.
  return compressor.Expand(targetPath, buffer_.get(), static_cast<std::int32_t>(length_));
}

InstallError StoredBytes::copyTo(WinFile& target) {
  HeapBuffer block(kCopyBlockSize);
  if (!block) return err::OutOfMemory;
  std::int64_t left = length_;
  while (left > 0) {
    // Blocks of 64 KiB: 150,000 bytes go as 65,536, 65,536 and 18,928.
    const std::uint32_t want = left < kCopyBlockSize ? static_cast<std::uint32_t>(left) : kCopyBlockSize;
    std::uint32_t got = 0;
    InstallError result = file_.readSome(block.get(), want, got);
    if (result == err::Success && got == 0) result = err::ReadBeyondEnd;
    if (result == err::Success) result = target.writeAll(block.get(), got);
    // A failed read or write returns its code at once; no further block is read.
    if (result != err::Success) return result;
    left -= got;
  }
  return err::Success;
}

InstallError checkExpandedLength(const std::string& targetPath, std::int64_t expectedLength) {
  std::int64_t length = 0;
  if (!fileLengthOf(targetPath, length)) return err::FileNotFound;
  // A target that cannot be measured is FileNotFound; any other length difference is SizeMismatch.
  return length == expectedLength ? err::Success : err::SizeMismatch;
}
