// CRC-32, sixteen bytes per step from sixteen tables (16 KB): the installer
// takes the CRC of every byte it writes, so this runs over the whole payload
// (some 19 MB for an 11 MB package, whose data file is checked whole and
// file by file). Sixteen bytes a step ran about 1.4 times as fast as eight
// in the 32-bit build under Wine.
#include <cstring>

#include "dcl/crc32_tables.h"
#include "dcl/dcl_stream.h"

namespace dcl::detail {
namespace {
constexpr CrcTables<16> kTables = makeCrcTables<16>();
}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  while (length >= 16) {
    std::uint32_t a, b, c, d;
    std::memcpy(&a, data, 4);  // little-endian targets only
    std::memcpy(&b, data + 4, 4);
    std::memcpy(&c, data + 8, 4);
    std::memcpy(&d, data + 12, 4);
    a ^= crc;
    // Written out: as a loop over the four words the 32-bit build kept them
    // in memory and ran no faster than eight bytes a step.
    crc = kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^ kTables[12][a >> 24] ^
          kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF] ^ kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24] ^
          kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF] ^ kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24] ^
          kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF] ^ kTables[1][(d >> 16) & 0xFF] ^ kTables[0][d >> 24];
    data += 16;
    length -= 16;
  }
  while (length-- != 0) crc = kTables[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace dcl::detail
