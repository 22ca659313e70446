/*
 * Decides whether a package's picture slot holds a movie and builds a text and JSON report about
 * it. A slot counts as a movie through the header's install mode or a ".swf" entry name. The movie
 * reader takes a file path, so the expanded entry is first copied to a uniquely named temporary
 * file. That file is removed when its ScratchFile goes out of scope, after the report is built.
 */
#include "tools/saverpack/slot_movie.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/file_names.h"
#include "package/package_format.h"
#include "tools/saverpack/lib/byte_source.h"
#include "tools/saverpack/lib/movie_report.h"
#include "tools/saverpack/lib/package_reader.h"

namespace fs = std::filesystem;

namespace {

// An empty picture slot is never a movie; otherwise either movie install mode decides, and only
// then does the entry name's extension, lowered by asciiLower, have to equal ".swf".
bool looksLikeMovie(const PackageView& view) {
  const PackageEntry& picture = view.directory.entries[Slot::Picture];
  if (isEmptySlot(picture)) return false;
  const std::uint8_t mode = view.directory.header.installMode;
  if (mode == InstallMode::Movie || mode == InstallMode::MovieToo) return true;
  return asciiLower(extractFileExt(entryNameOf(picture))) == ".swf";
}

// The reader works on files, so the expanded movie goes to a scratch file
// that is removed again.
class ScratchFile {
 public:
  // The steady-clock tick count makes names unlikely to repeat between runs; the process-wide
  // atomic counter keeps two files made in the same tick in this process apart.
  ScratchFile() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() /
            ("saverpack-movie-" + std::to_string(stamp) + "-" + std::to_string(counter++) + ".swf");
  }
  // Removal goes through an error_code, so a file that was never written or is already gone does
  // not throw from the destructor.
  ~ScratchFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies in 64 KiB blocks, the last one shortened: 150000 bytes go as 65536, 65536 and 18928. A
// failed open or read returns false at once, and the final stream check catches a failed write.
bool copyToFile(ByteSource& source, const fs::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::vector<std::uint8_t> block(64 * 1024);
  for (std::uint64_t at = 0; at < source.size();) {
    const std::uint64_t n = std::min<std::uint64_t>(block.size(), source.size() - at);
    std::span<std::uint8_t> part(block.data(), static_cast<std::size_t>(n));
    if (!source.read(at, part)) return false;
    out.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(n));
    at += n;
  }
  return static_cast<bool>(out);
}

}  // namespace

std::optional<SlotMovieReport> reportSlotMovie(ByteSource& package) {
  const PackageView view = readPackageView(package);
  if (!view.hasDirectory || !looksLikeMovie(view)) return std::nullopt;
  std::unique_ptr<ByteSource> movie = expandedEntrySource(package, view.directory.entries[Slot::Picture]);
  if (!movie) return std::nullopt;
  // Declared before the reader runs so the file still exists while readMovieForReport opens it.
  ScratchFile file;
  if (!copyToFile(*movie, file.path())) return std::nullopt;
  SwfMovieInfo info;
  // A reader failure still yields a report, because its result is handed to both formatters
  // alongside whatever info holds.
  const InstallError result = readMovieForReport(file.path().string(), info);
  return SlotMovieReport{movieReportText(info, result), movieReportJson(info, result)};
}
