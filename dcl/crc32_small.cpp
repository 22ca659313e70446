// CRC-32 a byte at a time from one 1 KB table: the body that impborl.dll
// carries, where size counts for more than the speed of "_crc32" (the
// installer takes its CRCs with its own, faster copy, dcl/crc32.cpp).
#include "dcl/crc32_tables.h"
#include "dcl/dcl_stream.h"

namespace dcl::detail {
namespace {
constexpr CrcTables<1> kTable = makeCrcTables<1>();
}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  while (length-- != 0) crc = kTable[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace dcl::detail
