/*
 * Reads a whole file into a ByteBuffer, checking its size against the limit before allocating,
 * then trimming the buffer to the bytes actually read.
 */
#include "ui/file_bytes.h"

#include <windows.h>

#include "core/win_owners.h"

namespace ui {

unsigned long readFileBytes(const char* path, std::size_t limit, ByteBuffer& out) {
  core::UniqueKernelHandle file(
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  DWORD high = 0;
  const DWORD low = GetFileSize(file.get(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return GetLastError();
  // Sizes of 4 GiB or more are refused whatever the limit; with limit 1000, a 1001-byte file is
  // refused.
  if (high != 0 || low > limit) return ERROR_FILE_TOO_LARGE;
  if (!out.allocate(low)) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD read = 0;
  if (low != 0 && !ReadFile(file.get(), out.data(), low, &read, nullptr)) return GetLastError();
  // A file that shrank meanwhile is read as far as it goes.
  out.shrink(read);
  return 0;
}

}  // namespace ui
