#pragma once
// A file that another process holds open without sharing for as long as
// this object lives (the helper program file_locker.exe beside the test).
#include <windows.h>

#include <string>

// The helper program beside the test.
std::string heldFileHelperPath();

class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  // The same, the helper started from a copy of itself at `program` (a
  // running module, e.g. an earlier screen saver that is busy).
  HeldFile(const std::string& path, const std::string& program);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // False when the helper could not take the file.
  bool held() const { return held_; }

 private:
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool held_ = false;
};
