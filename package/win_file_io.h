/*
 * Adapts a WinFile to the package code's reader and writer interfaces. Each call passes through
 * unchanged, and the adapters hold the file by reference, so the file must outlive them.
 */
#pragma once
// The Win32 file (system/win_file.h) as the package code's files
// (file_io.h). Windows only.
#include "package/file_io.h"
#include "system/win_file.h"

// Exposes only size, positioning and reading; writing goes through WinFileWriter.
class WinFileReader final : public ReadableFile {
 public:
  explicit WinFileReader(WinFile& file) : file_(file) {}
  InstallError size(std::uint64_t& bytes) override { return file_.size(bytes); }
  InstallError seek(std::uint32_t offset) override { return file_.seek(offset); }
  InstallError readSome(void* buffer, std::uint32_t count, std::uint32_t& got) override {
    return file_.readSome(buffer, count, got);
  }

 private:
  WinFile& file_;
};

class WinFileWriter final : public WritableFile {
 public:
  explicit WinFileWriter(WinFile& file) : file_(file) {}
  InstallError writeAll(const void* buffer, std::uint32_t count) override { return file_.writeAll(buffer, count); }

 private:
  WinFile& file_;
};
