#include "flash/swf_file.h"
#include "system/win_file.h"

// The movie reader's codes over the system's: a failed read is
// err::MovieIOError and a failed write or close err::DiskWriteError, while
// opening and creating give the system's number as WinFile does.
struct SwfFile::OpenFile {
  WinFile file;
};

SwfFile::SwfFile() = default;
SwfFile::~SwfFile() { close(); }

InstallError SwfFile::openRead(const std::string& path) {
  close();
  auto open = std::make_unique<OpenFile>();
  InstallError result = open->file.openRead(path);
  if (result == err::Success) result = open->file.size(size_);
  if (result != err::Success) return result;
  file_ = std::move(open);
  position_ = 0;
  return err::Success;
}

InstallError SwfFile::create(const std::string& path) {
  close();
  auto open = std::make_unique<OpenFile>();
  const InstallError result = open->file.create(path);
  if (result != err::Success) return result;
  file_ = std::move(open);
  size_ = 0;
  position_ = 0;
  return err::Success;
}

InstallError SwfFile::close() {
  if (!file_) return err::Success;
  const InstallError closed = file_->file.close();
  file_.reset();
  return closed == err::Success ? err::Success : err::DiskWriteError;
}

InstallError SwfFile::read(void* data, std::size_t count, std::size_t& got) {
  got = 0;
  std::uint32_t done = 0;
  if (file_->file.readSome(data, static_cast<std::uint32_t>(count), done) != err::Success) return err::MovieIOError;
  got = done;
  position_ += done;
  return err::Success;
}

InstallError SwfFile::seek(std::uint64_t position) {
  if (position > size_) return err::MovieReadBeyondEnd;
  // Movies stay far below WinFile's 2 GB of offsets.
  if (file_->file.seek(static_cast<std::uint32_t>(position)) != err::Success) return err::MovieIOError;
  position_ = position;
  return err::Success;
}

InstallError SwfFile::write(const void* data, std::size_t count) {
  if (file_->file.writeAll(data, static_cast<std::uint32_t>(count)) != err::Success) return err::DiskWriteError;
  position_ += count;
  if (position_ > size_) size_ = position_;
  return err::Success;
}
