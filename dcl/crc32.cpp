// CRC-32, eight bytes per step from eight tables (8 KB): the installer takes
// the CRC of every byte it writes, so this runs over the whole payload.
#include <cstring>

#include "dcl/crc32_tables.h"
#include "dcl/dcl_stream.h"

namespace dcl::detail {
namespace {
constexpr CrcTables<8> kTables = makeCrcTables<8>();
}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  while (length >= 8) {
    std::uint32_t low, high;
    std::memcpy(&low, data, 4);  // little-endian targets only
    std::memcpy(&high, data + 4, 4);
    low ^= crc;
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
          kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
          kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
    data += 8;
    length -= 8;
  }
  while (length-- != 0) crc = kTables[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace dcl::detail
