/*
 * Bytes pass through a BoundedSink, which forwards them to a WritableFile only up to a limit and
 * keeps a running CRC-32 of what it forwarded. sinkVerdict then turns the sink's state into one
 * error code. explodeInto runs an explode function whose two callbacks share an ExplodeRun:
 * readStream hands out the stream piece by piece, and writeSink passes the output to the sink, so
 * a stopped sink starves the function of input.
 */
#include "package/expansion.h"

#include <cstring>

#include "dcl/dcl_stream.h"

void BoundedSink::write(const std::uint8_t* data, std::size_t count) {
  if (stopped() || count == 0) return;
  std::size_t fits = count;
  const std::int64_t room = limit_ - written_;
  // Comparing as unsigned keeps a huge count from wrapping. With limit 10 and 4 written, room is
  // 6, so a 9-byte block writes 6 bytes and marks the overflow.
  if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(room)) {
    fits = static_cast<std::size_t>(room);
    overflowed_ = true;
  }
  if (fits == 0) return;
  const InstallError result = target_.writeAll(data, static_cast<std::uint32_t>(fits));
  if (result != err::Success) {
    writeError_ = result;
    return;
  }
  // The CRC covers only bytes the target accepted.
  crc_ = dcl::detail::crc32(crc_, data, fits);
  written_ += static_cast<std::int64_t>(fits);
}

InstallError checksumVerdict(std::uint32_t crc, std::uint32_t expectedCrc) {
  // An expected CRC of 0 means the record carries none, so any CRC passes.
  return expectedCrc == 0 || crc == expectedCrc ? err::Success : err::ChecksumMismatch;
}

InstallError sinkVerdict(const BoundedSink& sink, std::int64_t exactLength, std::uint32_t expectedCrc) {
  if (sink.writeError() != err::Success) return sink.writeError();
  if (sink.overflowed() || sink.written() != exactLength) return err::SizeMismatch;
  return checksumVerdict(sink.crc(), expectedCrc);
}

namespace {

// The state the callbacks reach through the library's parameter.
struct ExplodeRun {
  const std::uint8_t* stream;
  std::size_t length;
  std::size_t position;
  BoundedSink* sink;
};

unsigned int DCL_CDECL readStream(char* buffer, unsigned int* size, void* param) {
  ExplodeRun& run = *static_cast<ExplodeRun*>(param);
  if (run.sink->stopped()) return 0;
  const std::size_t left = run.length - run.position;
  const std::size_t n = *size < left ? *size : left;
  if (n > 0) std::memcpy(buffer, run.stream + run.position, n);
  run.position += n;
  return static_cast<unsigned int>(n);
}

void DCL_CDECL writeSink(char* buffer, unsigned int* size, void* param) {
  ExplodeRun& run = *static_cast<ExplodeRun*>(param);
  run.sink->write(reinterpret_cast<const std::uint8_t*>(buffer), *size);
}

}  // namespace

unsigned explodeInto(ExplodeFunction explode, char* work, const std::uint8_t* stream, std::size_t length,
                     BoundedSink& sink) {
  ExplodeRun run{stream, stream != nullptr ? length : 0, 0, &sink};
  return explode(readStream, writeSink, work, &run);
}
