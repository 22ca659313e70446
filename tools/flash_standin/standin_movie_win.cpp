#include "tools/flash_standin/standin_movie.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "flash/swf_format.h"
#include "flash/swf_inflate.h"
#include "flash/swf_source.h"

namespace standin {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Movies for tests are small; anything larger is cut here.
constexpr std::size_t kMostBytes = 16u << 20;

Bytes readWholeFile(const std::wstring& path) {
  Bytes bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  const DWORD size = GetFileSize(file, nullptr);
  // Files above 16 MiB, or whose size cannot be read, give no bytes at all; a failed read keeps
  // nothing, and a short read keeps only what arrived.
  if (size != INVALID_FILE_SIZE && size <= kMostBytes) {
    bytes.resize(size);
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), size, &got, nullptr)) got = 0;
    bytes.resize(got);
  }
  CloseHandle(file);
  return bytes;
}

// Keeps no more than the plain movie's length from its header: a stream
// that expands further is stopped there.
class BoundedSink final : public SwfByteSink {
 public:
  BoundedSink(Bytes& out, std::size_t limit) : out_(out), limit_(limit) {}
  InstallError write(const void* data, std::size_t count) override {
    // A chunk that would pass the limit is refused whole, which stops the inflater there. The
    // header bytes already in out count toward the limit, as the stated length covers the header
    // too.
    if (out_.size() + count > limit_) return err::DiskWriteError;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), bytes, bytes + count);
    return err::Success;
  }

 private:
  Bytes& out_;
  std::size_t limit_;
};

// A compressed movie as the plain one it expands to.
Bytes expand(const Bytes& compressed) {
  // Needs at least kHeaderSize bytes, which loadMovie checks. The header is kept with its
  // signature changed to the plain one, and bytes 4 to 7 give the stated plain length,
  // little-endian.
  Bytes plain(compressed.begin(), compressed.begin() + swf::kHeaderSize);
  std::memcpy(plain.data(), swf::kPlainSignature, swf::kSignatureSize);
  const std::uint32_t length = static_cast<std::uint32_t>(compressed[4]) | compressed[5] << 8 |
                               compressed[6] << 16 | static_cast<std::uint32_t>(compressed[7]) << 24;
  SwfMemorySource source(compressed.data() + swf::kHeaderSize, compressed.size() - swf::kHeaderSize);
  BoundedSink sink(plain, length < kMostBytes ? length : kMostBytes);
  inflateSWFStream(source, sink);  // a stream cut short is read as far as it goes
  return plain;
}

std::wstring widen(const std::uint8_t* text, std::size_t n) {
  std::wstring out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<wchar_t>(text[i]));
  return out;
}

// "FSCommand:name" NUL "args" NUL, as a movie's request to its host reads.
void findCommands(const Bytes& plain, LoadedMovie& movie) {
  static const char kPrefix[] = "FSCommand:";
  const std::size_t prefix = sizeof kPrefix - 1;
  // Every offset is tried. An entry needs a NUL after the name and another after the args, and the
  // scan ends at the first entry missing its second NUL. For example, FSCommand:quit NUL NUL gives
  // (quit, empty).
  for (std::size_t at = 0; at + prefix < plain.size(); ++at) {
    if (std::memcmp(plain.data() + at, kPrefix, prefix) != 0) continue;
    const std::size_t name = at + prefix;
    std::size_t end = name;
    while (end < plain.size() && plain[end] != 0) ++end;
    std::size_t argsEnd = end + 1;
    while (argsEnd < plain.size() && plain[argsEnd] != 0) ++argsEnd;
    if (argsEnd >= plain.size()) return;
    movie.commands.emplace_back(widen(plain.data() + name, end - name),
                                widen(plain.data() + end + 1, argsEnd - end - 1));
    at = argsEnd;
  }
}

}  // namespace

LoadedMovie loadMovie(const std::wstring& path) {
  LoadedMovie movie;
  resetMovieInformation(movie.info);
  Bytes bytes = readWholeFile(path);
  if (bytes.size() < swf::kHeaderSize) return movie;
  if (std::memcmp(bytes.data(), swf::kCompressedSignature, swf::kSignatureSize) == 0) bytes = expand(bytes);
  SwfMemorySource source(bytes.data(), bytes.size());
  movie.read = readSWFMovie(source, movie.info) == err::Success;
  // Commands are still looked for when the reader refused the movie.
  findCommands(bytes, movie);
  return movie;
}

}  // namespace standin
