/*
 * Carries out WinFile's calls with the Win32 file functions, one handle per object. Every failure
 * becomes the system's last-error number as an InstallError. Short block reads and short block
 * writes get the file layer's own codes instead. Opening always closes any handle already held, so
 * one object can be reused for several files in turn.
 */
#include "system/win_file.h"

namespace {
InstallError lastError() { return static_cast<InstallError>(GetLastError()); }
}  // namespace

InstallError WinFile::openRead(const std::string& path) {
  // Any open handle is closed first, and the result of that close is dropped.
  close();
  handle_.reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  return isOpen() ? err::Success : lastError();
}

InstallError WinFile::create(const std::string& path) {
  close();
  // CREATE_ALWAYS truncates an existing file of that name to zero length.
  handle_.reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  return isOpen() ? err::Success : lastError();
}

InstallError WinFile::seek(std::uint32_t offset) {
  // INVALID_SET_FILE_POINTER can also be a real position, so only a non-zero last error marks
  // failure.
  SetLastError(NO_ERROR);
  // The offset is passed as a signed LONG with no high part, which matches the header's below-2-GB
  // range.
  const DWORD at = SetFilePointer(handle_.get(), static_cast<LONG>(offset), nullptr, FILE_BEGIN);
  if (at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return lastError();
  return err::Success;
}

InstallError WinFile::size(std::uint64_t& bytes) const {
  SetLastError(NO_ERROR);
  DWORD high = 0;
  const DWORD low = GetFileSize(handle_.get(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return lastError();
  // The two halves join into one number, e.g. high 1 and low 5 give 4294967301.
  bytes = static_cast<std::uint64_t>(high) << 32 | low;
  return err::Success;
}

InstallError WinFile::readSome(void* buffer, std::uint32_t count, std::uint32_t& got) {
  DWORD n = 0;
  // Zeroed before the read so that a failure reports 0 bytes.
  got = 0;
  if (!ReadFile(handle_.get(), buffer, count, &n, nullptr)) return lastError();
  got = n;
  return err::Success;
}

InstallError WinFile::readExact(void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  const InstallError result = readSome(buffer, count, got);
  if (result != err::Success) return result;
  // A single read, so a file that ends early gives ReadBeyondEnd, e.g. 10 of 16 bytes.
  return got == count ? err::Success : err::ReadBeyondEnd;
}

InstallError WinFile::writeAll(const void* buffer, std::uint32_t count) {
  DWORD n = 0;
  if (!WriteFile(handle_.get(), buffer, count, &n, nullptr)) return lastError();
  return n == count ? err::Success : err::DiskWriteError;
}

InstallError WinFile::close() {
  if (!isOpen()) return err::Success;
  // Closed here rather than by the owner: a failed close is reported.
  return CloseHandle(handle_.release()) ? err::Success : lastError();
}

bool fileLengthOf(const std::string& path, std::int64_t& length) {
  WIN32_FIND_DATAA found;
  // The temporary owner closes the search handle at the end of this statement; `found` keeps the
  // data.
  if (!core::UniqueFindHandle(FindFirstFileA(path.c_str(), &found))) return false;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The two halves of the size join into one number, as in size().
  length = static_cast<std::int64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
  return true;
}
