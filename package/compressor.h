#pragma once
// TCompressor: drives the compressor library "impborl.dll" (the package's
// slot 1, written to the temporary folder at start-up) to expand one
// implode stream held in memory into a file. One instance per expanded
// file: the constructor loads the library, the destructor unloads it.
//
// Use: construct with the library's folder, test `loaded` (false gives
// CompressorUnavailable to the caller), Expand with the length the record
// claims, destroy, then check the target's existence and length and, when
// the record has one, its CRC-32.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/install_error.h"
#include "core/win_owners.h"
#include "dcl/dcl.h"
#include "dcl/dcl_c.h"
#include "system/win_file.h"

class TCompressor {
 public:
  // Loads folder + "impborl.dll" (the folder ends with a backslash); an
  // empty folder loads nothing (never the bare name, which the system would
  // look for beside the program). Never fails outwards: a missing file or
  // folder (ERROR_ACCESS_DENIED, 5),
  // a loading failure (the system's error) or a missing entry point
  // (ERROR_INVALID_HANDLE, 6) goes to the trace and
  // leaves `loaded` false with the library unloaded.
  explicit TCompressor(const std::string& libraryFolder);
  ~TCompressor();
  TCompressor(const TCompressor&) = delete;
  TCompressor& operator=(const TCompressor&) = delete;

  // Expands the `length` bytes at `buffer` into targetPath (created,
  // replacing any file of that name) through the library's "_explode",
  // writing at most `claimedLength` bytes. Returns 0, or the system's error
  // number when the target cannot be created (nothing is expanded then),
  // CompressorUnavailable when the library is not loaded, the code of the
  // first write that failed, or SizeMismatch when the stream expands past
  // `claimedLength` (the file then ends there, and the library is given no
  // more input). A damaged or short stream is not reported here: the file
  // then ends early, and the caller's length check finds it.
  InstallError Expand(const std::string& targetPath, const std::uint8_t* buffer, std::int32_t length,
                      std::int64_t claimedLength);

  // The library is loaded and all three entry points are bound.
  bool loaded = false;

  // CRC-32 of the bytes the last Expand wrote.
  std::uint32_t outputCrc() const { return outputCRC_; }
  // What "_explode" returned in the last Expand (0 for a complete stream).
  unsigned explodeResult() const { return explodeResult_; }
  // The last Expand created its target (whatever came of the expansion).
  bool createdTarget() const { return createdTarget_; }

  // One work area for every expansion: only one runs at a time.
  static constexpr std::size_t kExplodeWorkAreaSize = dcl::kExplodeWorkSize;

 private:
  using ImplodeEntry = unsigned int(DCL_CDECL*)(dcl_read_fn, dcl_write_fn, char*, void*, unsigned int*,
                                                 unsigned int*);
  using ExplodeEntry = unsigned int(DCL_CDECL*)(dcl_read_fn, dcl_write_fn, char*, void*);
  using CrcEntry = unsigned long(DCL_CDECL*)(char*, unsigned int*, unsigned long*);

  InstallError load(const std::string& path);
  void unload();

  static char explodeWorkArea[kExplodeWorkAreaSize];

  // Bound for `loaded`; the expansion calls only "_explode" (the callbacks
  // and the CRC of the output are expansion.h's).
  ImplodeEntry implode_ = nullptr;
  ExplodeEntry explode_ = nullptr;
  CrcEntry crc32_ = nullptr;
  std::uint32_t outputCRC_ = 0;
  core::UniqueLibrary library_;
  unsigned explodeResult_ = 0;
  bool createdTarget_ = false;
};

// Keeps the compressor library loaded while one step expands many files
// (the installation's entries, the data file's files). Each TCompressor
// still loads and unloads the library, but while a hold lasts that only
// counts a reference up and down instead of mapping and binding the file
// again (about a millisecond each time under Wine). Holds nothing when the
// library is not in the folder: the instances then fail as they would.
class CompressorLibraryHold {
 public:
  explicit CompressorLibraryHold(const std::string& libraryFolder);
  CompressorLibraryHold(const CompressorLibraryHold&) = delete;
  CompressorLibraryHold& operator=(const CompressorLibraryHold&) = delete;

 private:
  core::UniqueLibrary library_;
};

// The length check after an expansion: 0 when `targetPath` is a file of
// `expectedLength` bytes, err::FileNotFound when there is no such file,
// err::SizeMismatch when its length differs.
InstallError checkExpandedLength(const std::string& targetPath, std::int64_t expectedLength);
