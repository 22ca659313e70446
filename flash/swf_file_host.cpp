/*
 * Host body of SwfFile over stdio. Position and size are kept in the object, so seeks can be
 * bounded without asking the stream. The size is taken once on opening and grows only with writes.
 * Opening or creating first closes any earlier file.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "flash/swf_file.h"

struct SwfFile::OpenFile {
  std::FILE* file = nullptr;
};

namespace {
// errno is cleared before each fopen, so 0 here means the library gave no number;
// err::MovieIOError is returned then.
InstallError lastErrno() { return errno != 0 ? static_cast<InstallError>(errno) : err::MovieIOError; }
}  // namespace

SwfFile::SwfFile() = default;
SwfFile::~SwfFile() { close(); }

InstallError SwfFile::openRead(const std::string& path) {
  close();
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return lastErrno();
  struct stat info {};
  if (::fstat(fileno(f), &info) != 0) {
    const InstallError code = lastErrno();
    std::fclose(f);
    return code;
  }
  file_ = std::make_unique<OpenFile>(OpenFile{f});
  size_ = static_cast<std::uint64_t>(info.st_size);
  position_ = 0;
  return err::Success;
}

InstallError SwfFile::create(const std::string& path) {
  close();
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return lastErrno();
  file_ = std::make_unique<OpenFile>(OpenFile{f});
  size_ = 0;
  position_ = 0;
  return err::Success;
}

InstallError SwfFile::close() {
  // Having no open file counts as success; a failed fclose, which flushes written data, is a write
  // error.
  const bool closed = !file_ || std::fclose(file_->file) == 0;
  file_.reset();
  return closed ? err::Success : err::DiskWriteError;
}

InstallError SwfFile::read(void* data, std::size_t count, std::size_t& got) {
  got = std::fread(data, 1, count, file_->file);
  position_ += got;
  // A short read without ferror is the end of the file: success with a smaller `got`.
  return got < count && std::ferror(file_->file) ? err::MovieIOError : err::Success;
}

InstallError SwfFile::seek(std::uint64_t position) {
  // Seeking to exactly size_ (the end) is allowed.
  if (position > size_) return err::MovieReadBeyondEnd;
  if (::fseeko(file_->file, static_cast<off_t>(position), SEEK_SET) != 0) {
    return err::MovieIOError;
  }
  position_ = position;
  return err::Success;
}

InstallError SwfFile::write(const void* data, std::size_t count) {
  if (std::fwrite(data, 1, count, file_->file) != count) return err::DiskWriteError;
  position_ += count;
  // Writing 5 bytes at position 10 of a 20-byte file leaves size_ at 20.
  if (position_ > size_) size_ = position_;
  return err::Success;
}
