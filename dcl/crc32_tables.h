#pragma once
// The CRC-32 tables (reflected polynomial 0xEDB88320), computed at compile
// time: table k gives the CRC of a byte followed by k zero bytes, so that
// several bytes can be folded in one step.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dcl::detail {

inline constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;

template <std::size_t Count>
using CrcTables = std::array<std::array<std::uint32_t, 256>, Count>;

template <std::size_t Count>
constexpr CrcTables<Count> makeCrcTables() {
  CrcTables<Count> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t k = 1; k < Count; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}

}  // namespace dcl::detail
