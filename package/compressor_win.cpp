/*
 * Loads the compressor library by full path and binds its three entry points. It then expands an
 * in-memory stream into a file through a sink that caps the output length, tracks its CRC and
 * keeps the first write error. After construction the library is either loaded with every entry
 * bound or fully unloaded, and Expand refuses to run in the second case. A separate hold keeps the
 * same library mapped across many instances, and checkExpandedLength checks the written file
 * afterwards.
 */
#include "package/compressor.h"

#include "core/file_names.h"
#include "core/log_file.h"
#include "core/system_library.h"
#include "package/expansion.h"
#include "package/package_format.h"
#include "package/win_file_io.h"

namespace {

// Fixed codes logged for a missing library file and a missing entry point.
constexpr InstallError kLibraryMissing = 5;
constexpr InstallError kEntryPointMissing = 6;

}  // namespace

// Shared by every instance. Expansions must not overlap, since each one overwrites this area.
char TCompressor::explodeWorkArea[TCompressor::kExplodeWorkAreaSize];

TCompressor::TCompressor(const std::string& libraryFolder) {
  // Only ever by its full path: a bare name would be searched for beside
  // the program first on older systems, where a planted copy may lie.
  const std::string path = libraryFolder + kCompressorLibraryName;
  // An empty folder counts as missing before any load, so the bare file name never reaches the
  // loader.
  InstallError failure = libraryFolder.empty() || !fileExists(path) ? kLibraryMissing : err::Success;
  if (failure == err::Success) failure = load(path);
  // Any failure, including one after the library went in, unloads it. `loaded` then stays false
  // and no partial bindings remain.
  if (failure != err::Success) {
    unload();
    logFile("TCompressor.Create", failure);
  }
}

TCompressor::~TCompressor() { unload(); }

// Loads the library and binds its three entry points; `loaded` is set as
// soon as the library is in, so that a missing entry point unloads it.
InstallError TCompressor::load(const std::string& path) {
  library_.reset(LoadLibraryA(path.c_str()));
  if (!library_) {
    const DWORD error = GetLastError();
    // A failed load with no last error still returns a nonzero code, so the failure is never
    // mistaken for success.
    return error != 0 ? static_cast<InstallError>(error) : err::GeneralFailure;
  }
  loaded = true;
  implode_ = core::entry<ImplodeEntry>(library_.get(), "_implode");
  explode_ = core::entry<ExplodeEntry>(library_.get(), "_explode");
  crc32_ = core::entry<CrcEntry>(library_.get(), "_crc32");
  if (implode_ == nullptr || explode_ == nullptr || crc32_ == nullptr) return kEntryPointMissing;
  return err::Success;
}

void TCompressor::unload() {
  library_.reset();
  loaded = false;
  implode_ = nullptr;
  explode_ = nullptr;
  crc32_ = nullptr;
}

InstallError TCompressor::Expand(const std::string& targetPath, const std::uint8_t* buffer, std::int32_t length,
                                 std::int64_t claimedLength) {
  if (!loaded) return err::CompressorUnavailable;
  // Reset first, so a failed create leaves no values behind from an earlier Expand.
  explodeResult_ = 0;
  outputCRC_ = 0;
  WinFile output;
  const InstallError created = output.create(targetPath);
  createdTarget_ = created == err::Success;
  if (!createdTarget_) return created;
  WinFileWriter writer(output);
  BoundedSink sink(writer, claimedLength);
  // A null buffer or a length of zero or less gives empty input, so nothing is expanded from it.
  const std::size_t size = length > 0 && buffer != nullptr ? static_cast<std::size_t>(length) : 0;
  explodeResult_ = explodeInto(explode_, explodeWorkArea, buffer, size, sink);
  // Closed before returning, so the caller's length check sees the whole file.
  output.close();
  outputCRC_ = sink.crc();
  // A write error takes precedence over overflow. The explode return value is not part of the
  // result; it is only kept for explodeResult.
  if (sink.writeError() != err::Success) return sink.writeError();
  return sink.overflowed() ? err::SizeMismatch : err::Success;
}

CompressorLibraryHold::CompressorLibraryHold(const std::string& libraryFolder) {
  // Loads nothing for an empty folder or a missing file; the hold then owns no library.
  if (libraryFolder.empty()) return;
  const std::string path = libraryFolder + kCompressorLibraryName;
  if (fileExists(path)) library_.reset(LoadLibraryA(path.c_str()));
}

InstallError checkExpandedLength(const std::string& targetPath, std::int64_t expectedLength) {
  std::int64_t length = 0;
  // Example: a 1000-byte file checked against 1024 gives SizeMismatch, and a missing file gives
  // FileNotFound.
  if (!fileLengthOf(targetPath, length)) return err::FileNotFound;
  return length == expectedLength ? err::Success : err::SizeMismatch;
}
