#pragma once
// The fixed code tables of the implode format and the encode/decode tables
// derived from them at compile time (no table is built at run time).
//
// Format notes:
// - Every Huffman code of the format is fixed. A code is given by its length
//   per symbol; codes are canonical (shorter codes first, symbols in order
//   within one length), then every bit is inverted, and the code is sent
//   from its most significant bit on. So the first code of the shortest
//   length is all ones and the last code of the longest length all zeros.
// - The stream is read from the least significant bit of each byte on. Raw
//   values (uncoded literals, extra length bits, low distance bits) are sent
//   least significant bit first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dcl::detail {

// Code lengths of the 256 literals in ASCII mode.
inline constexpr std::uint8_t kLiteralCodeLengths[256] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
};

// The 16 length symbols: code length, base length and count of extra bits.
// Symbol 0 is length 3 (the shortest code), symbol 1 length 2.
inline constexpr std::uint8_t kLengthCodeLengths[16] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr std::uint16_t kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::uint8_t kLengthExtraBits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// The 64 symbols of a distance's high bits.
inline constexpr std::uint8_t kDistanceCodeLengths[64] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  //
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  //
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
};

inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMaxMatch = 518;
inline constexpr unsigned kEndLength = 519;  // the end-of-stream code
inline constexpr unsigned kMaxLiteralCodeBits = 13;
inline constexpr unsigned kMaxLengthCodeBits = 7;
inline constexpr unsigned kMaxDistanceCodeBits = 8;

// A symbol's code as it goes into the stream: bit 0 is sent first.
struct StreamCode {
  std::uint16_t bits;
  std::uint8_t length;
};

template <std::size_t N>
constexpr std::array<StreamCode, N> streamCodes(const std::uint8_t (&lengths)[N]) {
  std::array<StreamCode, N> codes{};
  unsigned code = 0;
  for (unsigned len = 1; len <= 16; ++len) {
    for (std::size_t sym = 0; sym < N; ++sym) {
      if (lengths[sym] != len) continue;
      const unsigned inverted = ~code & ((1u << len) - 1);
      unsigned reversed = 0;
      for (unsigned b = 0; b < len; ++b) reversed |= ((inverted >> b) & 1u) << (len - 1 - b);
      codes[sym] = {static_cast<std::uint16_t>(reversed), static_cast<std::uint8_t>(len)};
      ++code;
    }
    code <<= 1;
  }
  return codes;
}

// True when the lengths describe a complete prefix code (every bit string
// decodes), which lets the decoders skip any "invalid code" case.
template <std::size_t N>
constexpr bool isCompleteCode(const std::uint8_t (&lengths)[N]) {
  unsigned long long sum = 0;
  for (std::uint8_t len : lengths) sum += 1ull << (16 - len);
  return sum == (1ull << 16);
}

static_assert(isCompleteCode(kLiteralCodeLengths));
static_assert(isCompleteCode(kLengthCodeLengths));
static_assert(isCompleteCode(kDistanceCodeLengths));

inline constexpr auto kLiteralCodes = streamCodes(kLiteralCodeLengths);
inline constexpr auto kLengthCodes = streamCodes(kLengthCodeLengths);
inline constexpr auto kDistanceCodes = streamCodes(kDistanceCodeLengths);

// Decoding: one lookup on the next k stream bits gives the symbol and its
// code length (every index whose low `length` bits are the code).
struct DecodeEntry {
  std::uint8_t symbol;
  std::uint8_t length;
};

template <unsigned IndexBits, std::size_t N>
constexpr std::array<DecodeEntry, (1u << IndexBits)> decodeTable(const std::array<StreamCode, N>& codes) {
  std::array<DecodeEntry, (1u << IndexBits)> table{};
  for (std::size_t sym = 0; sym < N; ++sym) {
    const StreamCode c = codes[sym];
    for (unsigned i = c.bits; i < (1u << IndexBits); i += 1u << c.length) {
      table[i] = {static_cast<std::uint8_t>(sym), c.length};
    }
  }
  return table;
}

inline constexpr auto kDistanceDecode = decodeTable<kMaxDistanceCodeBits>(kDistanceCodes);

// ASCII literals in two steps, so that the table stays small (a one-step
// table on 13 bits would take 16 KB): the first 8 code bits give the
// literal and its length for every code of up to 8 bits, which are the
// common characters. The longer codes share a few 8-bit prefixes; for
// those the entry's length is 0 and its symbol numbers a second table,
// indexed by the next 5 bits.
inline constexpr unsigned kLiteralFirstBits = 8;
inline constexpr unsigned kLiteralSecondBits = kMaxLiteralCodeBits - kLiteralFirstBits;

// How many distinct first steps the longer codes have.
template <std::size_t N>
constexpr unsigned longPrefixCount(const std::array<StreamCode, N>& codes) {
  bool seen[1u << kLiteralFirstBits] = {};
  unsigned count = 0;
  for (const StreamCode& c : codes) {
    if (c.length <= kLiteralFirstBits) continue;
    const unsigned prefix = c.bits & ((1u << kLiteralFirstBits) - 1);
    if (!seen[prefix]) ++count;
    seen[prefix] = true;
  }
  return count;
}

inline constexpr unsigned kLiteralLongPrefixes = longPrefixCount(kLiteralCodes);

struct LiteralDecodeTables {
  std::array<DecodeEntry, (1u << kLiteralFirstBits)> first;
  std::array<DecodeEntry, kLiteralLongPrefixes << kLiteralSecondBits> second;
};

constexpr LiteralDecodeTables literalDecodeTables() {
  LiteralDecodeTables t{};
  constexpr unsigned kFirstMask = (1u << kLiteralFirstBits) - 1;
  unsigned next = 0;
  for (unsigned prefix = 0; prefix <= kFirstMask; ++prefix) {
    bool isLong = false;
    for (const StreamCode& c : kLiteralCodes) isLong |= c.length > kLiteralFirstBits && (c.bits & kFirstMask) == prefix;
    if (isLong) t.first[prefix] = {static_cast<std::uint8_t>(next++), 0};
  }
  for (std::size_t sym = 0; sym < kLiteralCodes.size(); ++sym) {
    const StreamCode c = kLiteralCodes[sym];
    const DecodeEntry e{static_cast<std::uint8_t>(sym), c.length};
    if (c.length <= kLiteralFirstBits) {
      for (unsigned i = c.bits; i <= kFirstMask; i += 1u << c.length) t.first[i] = e;
      continue;
    }
    const unsigned base = unsigned{t.first[c.bits & kFirstMask].symbol} << kLiteralSecondBits;
    const unsigned rest = c.bits >> kLiteralFirstBits;
    const unsigned restBits = c.length - kLiteralFirstBits;
    for (unsigned i = rest; i < (1u << kLiteralSecondBits); i += 1u << restBits) t.second[base + i] = e;
  }
  return t;
}

inline constexpr LiteralDecodeTables kLiteralDecode = literalDecodeTables();
static_assert(kLiteralLongPrefixes <= 255);

// Length decoding: the whole length (code and extra bits) from one lookup on
// 7 code bits: base, code bits, extra bits.
struct LengthDecodeEntry {
  std::uint16_t base;
  std::uint8_t codeBits;
  std::uint8_t extraBits;
};

constexpr std::array<LengthDecodeEntry, 128> lengthDecodeTable() {
  std::array<LengthDecodeEntry, 128> table{};
  const auto symbols = decodeTable<kMaxLengthCodeBits>(kLengthCodes);
  for (unsigned i = 0; i < 128; ++i) {
    const DecodeEntry e = symbols[i];
    table[i] = {kLengthBase[e.symbol], e.length, kLengthExtraBits[e.symbol]};
  }
  return table;
}

inline constexpr auto kLengthDecode = lengthDecodeTable();

// Encoding a length 2..519: the flag bit 1, the length code and its extra
// bits, as one value of at most 16 bits. Computed per match rather than
// looked up, which keeps a 2 KB table out of impborl.dll: lengths from 10 on
// fall into symbols 8 to 15 by the highest set bit of (length - 8).
constexpr StreamCode lengthCode(unsigned length) {
  constexpr std::uint8_t kShortSymbols[10] = {0, 0, 1, 0, 2, 3, 4, 5, 6, 7};  // lengths 2..9
  unsigned sym = 0;
  if (length < 10) {
    sym = kShortSymbols[length];
  } else {
    sym = 7;
    for (unsigned v = length - 8; v > 1; v >>= 1) ++sym;  // 7 + floor(log2(length - 8))
  }
  const StreamCode c = kLengthCodes[sym];
  const unsigned extra = length - kLengthBase[sym];
  const unsigned bits = 1u | (unsigned{c.bits} << 1) | (extra << (1 + c.length));
  return {static_cast<std::uint16_t>(bits), static_cast<std::uint8_t>(1 + c.length + kLengthExtraBits[sym])};
}

// The same as a table (the best level's cost model and the tests).
constexpr std::array<StreamCode, kEndLength + 1> lengthEncodeTable() {
  std::array<StreamCode, kEndLength + 1> table{};
  for (unsigned len = kMinMatch; len <= kEndLength; ++len) table[len] = lengthCode(len);
  return table;
}

// lengthCode agrees with the format's table of bases and extra bits.
constexpr bool lengthCodesMatchBases() {
  for (unsigned sym = 0; sym < 16; ++sym) {
    for (unsigned extra = 0; extra < (1u << kLengthExtraBits[sym]); ++extra) {
      const StreamCode c = lengthCode(kLengthBase[sym] + extra);
      const unsigned expected = 1u | (unsigned{kLengthCodes[sym].bits} << 1) | (extra << (1 + kLengthCodes[sym].length));
      if (c.bits != expected || c.length != 1 + kLengthCodes[sym].length + kLengthExtraBits[sym]) return false;
    }
  }
  return true;
}
static_assert(lengthCodesMatchBases());

inline constexpr auto kLengthEncode = lengthEncodeTable();

// Encoding a literal: the flag bit 0 and the literal's code (ASCII mode).
constexpr std::array<StreamCode, 256> literalEncodeTable() {
  std::array<StreamCode, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    table[b] = {static_cast<std::uint16_t>(kLiteralCodes[b].bits << 1),
                static_cast<std::uint8_t>(kLiteralCodes[b].length + 1)};
  }
  return table;
}

inline constexpr auto kLiteralEncode = literalEncodeTable();

// Header values: mode byte and the count of low distance bits, which is the
// base-2 logarithm of the dictionary size minus 6.
inline constexpr std::uint8_t kModeBinary = 0;
inline constexpr std::uint8_t kModeAscii = 1;
inline constexpr unsigned kMinDictBits = 4;
inline constexpr unsigned kMaxDictBits = 6;
inline constexpr unsigned kMaxDistance = 4096;

}  // namespace dcl::detail
