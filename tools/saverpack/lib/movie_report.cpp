/*
 * Builds the report that the `saverpack movie` command prints about a Flash movie.
 * readMovieForReport reads the signature first, then reads a plain movie in place or expands a
 * compressed one into a ScratchFolder and reads the expanded copy. movieReportText and
 * movieReportJson turn the filled SwfMovieInfo and the reader's result code into lines of text or
 * one compact JSON object. runMovieCommand checks that the file exists, runs the reader, and
 * writes whichever form was asked for.
 */
#include "tools/saverpack/lib/movie_report.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "core/file_names.h"
#include "flash/swf_format.h"
#include "flash/swf_inflate.h"

namespace {

// A fresh folder for the expanded copy, removed with everything in it.
class ScratchFolder {
 public:
  // An empty path_ marks a failure, either with no temporary directory or with no free name after
  // 100 tries; readMovieForReport checks for that, and the destructor then removes nothing.
  ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / ("saverpack-movie-" + std::to_string(seed()));
      // create_directory returns false when the name already exists, so a clash only costs another
      // attempt with a fresh random number.
      if (std::filesystem::create_directory(candidate, ec)) {
        // The trailing separator lets callers join a file name onto the folder by plain string
        // concatenation, as readMovieForReport does with swf::kUncompressedName.
        path_ = candidate.string() + static_cast<char>(std::filesystem::path::preferred_separator);
        return;
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A bad signature may hold any bytes; the text shows them as '.'.
std::string printable(const std::string& bytes) {
  std::string text = bytes;
  for (char& c : text) {
    // Where char is signed, bytes from 0x80 upward are negative and fail the first test; where it
    // is unsigned they fail the second. Either way they become '.', and so do control bytes.
    if (c < 0x20 || c > 0x7E) c = '.';
  }
  return text;
}

// Shows the code together with its name, for example "0 (Success)". A code that errorName does not
// know is shown as its number followed by "(system error)".
std::string resultText(InstallError result) {
  if (result == err::Success) return "0 (Success)";
  const char* name = errorName(result);
  return std::to_string(result) + " (" + (name != nullptr ? name : "system error") + ")";
}

}  // namespace

// The signature is read first. When it fails, or the file is missing, that result is returned and
// the rest of `movie` stays as the reader left it.
InstallError readMovieForReport(const std::string& path, SwfMovieInfo& movie) {
  InstallError result = readSWFFileFormatType(path, movie);
  if (result != err::Success || !fileExists(path)) return result;
  if (movie.swfSignature == swf::kPlainSignature) return readSWFFile_FWS_Format(path, movie);
  // The folder and the expanded copy inside it are removed when this function returns. That
  // happens after the read in the final return statement, because the return value is computed
  // before the destructor runs.
  ScratchFolder folder;
  if (folder.path().empty()) return err::MovieIOError;
  result = inflateSWFFileIntoFolder(path, folder.path());
  if (result != err::Success) return result;
  return readSWFFile_FWS_Format(folder.path() + swf::kUncompressedName, movie);
}

// Each field is printed as a number, so the flag fields show the reader's raw values, for example
// "fullScreen: -1".
std::string movieReportText(const SwfMovieInfo& movie, InstallError result) {
  std::string text;
  text += "signature: " + printable(movie.swfSignature) + "\n";
  text += "version: " + std::to_string(movie.swfVersion) + "\n";
  text += "frame size: " + std::to_string(movie.movieWidth) + " x " +
          std::to_string(movie.movieHeight) + "\n";
  text += "background: " + std::to_string(movie.backgroundRed) + " " +
          std::to_string(movie.backgroundGreen) + " " + std::to_string(movie.backgroundBlue) + "\n";
  text += "allowScale: " + std::to_string(movie.allowScale) + "\n";
  text += "fullScreen: " + std::to_string(movie.fullScreen) + "\n";
  text += "result: " + resultText(result) + "\n";
  return text;
}

std::string movieReportJson(const SwfMovieInfo& movie, InstallError result) {
  // ordered_json keeps the keys in the order listed here, so the output order matches the header's
  // description.
  const nlohmann::ordered_json report = {
      {"result", result},
      {"signature", movie.swfSignature},
      {"version", movie.swfVersion},
      {"width", movie.movieWidth},
      {"height", movie.movieHeight},
      {"background", {movie.backgroundRed, movie.backgroundGreen, movie.backgroundBlue}},
      {"allowScale", movie.allowScale},
      {"fullScreen", movie.fullScreen},
  };
  // A bad signature may hold any bytes; they must not stop the report.
  return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Returns 0 even when the movie fails to read, because the failing result is itself part of the
// report. Only a missing file returns 1, and in that case nothing is written to `out`.
int runMovieCommand(const std::string& path, bool json, std::FILE* out) {
  if (!fileExists(path)) {
    std::fprintf(stderr, "saverpack movie: no such file: %s\n", path.c_str());
    return 1;
  }
  SwfMovieInfo movie;
  const InstallError result = readMovieForReport(path, movie);
  const std::string report = json ? movieReportJson(movie, result) : movieReportText(movie, result);
  std::fwrite(report.data(), 1, report.size(), out);
  return 0;
}
