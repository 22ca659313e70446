/*
 * Reads the background colour of a Flash movie into a MovieLook. A plain movie is parsed straight
 * from its file. Any other movie is inflated into memory behind a header marked plain, then parsed
 * from there. The look is set only when every step succeeds.
 */
#include "examples/saver/movie_look.h"

#include <cstring>
#include <vector>

#include "core/file_names.h"
#include "flash/swf_file.h"
#include "flash/swf_format.h"
#include "flash/swf_inflate.h"
#include "flash/swf_reader.h"

namespace {
// "FWS", the version and length bytes, then the expansion of what follows
// byte 8 of a compressed movie.
InstallError expandedMovie(SwfFile& file, std::vector<std::uint8_t>& plain) {
  std::uint8_t header[swf::kHeaderSize];
  InstallError result = file.seek(0);
  if (result == err::Success) result = file.readExact(header, sizeof header);
  SwfMemorySink sink;
  if (result == err::Success) result = inflateSWFStream(file, sink, kMostExpanded);
  if (result != err::Success) return result;
  // Only the signature is overwritten. The version and length bytes stay as the compressed header
  // gave them, and the inflated body follows them.
  plain.assign(header, header + sizeof header);
  std::memcpy(plain.data(), swf::kPlainSignature, swf::kSignatureSize);
  plain.insert(plain.end(), sink.bytes().begin(), sink.bytes().end());
  return err::Success;
}

void takeColour(const SwfMovieInfo& info, MovieLook& look) {
  look.red = static_cast<std::uint8_t>(info.backgroundRed);
  look.green = static_cast<std::uint8_t>(info.backgroundGreen);
  look.blue = static_cast<std::uint8_t>(info.backgroundBlue);
}
}  // namespace

InstallError readMovieLook(const std::string& path, MovieLook& look) {
  if (!fileExists(path)) return err::FileNotFound;
  SwfMovieInfo info;
  InstallError result = readSWFFileFormatType(path, info);
  if (result != err::Success) return result;
  // Any signature other than the plain one takes the expanding path.
  if (info.swfSignature == swf::kPlainSignature) {
    result = readSWFFile_FWS_Format(path, info);
  } else {
    SwfFile file;
    std::vector<std::uint8_t> plain;
    result = file.openRead(path);
    if (result == err::Success) result = expandedMovie(file, plain);
    if (result == err::Success) {
      SwfMemorySource source(plain.data(), plain.size());
      // The format probe has already filled info, so it is reset before the expanded bytes are
      // parsed into it.
      resetMovieInformation(info);
      result = readSWFMovie(source, info);
    }
  }
  // On any failure, look is left as the caller gave it.
  if (result == err::Success) takeColour(info, look);
  return result;
}
