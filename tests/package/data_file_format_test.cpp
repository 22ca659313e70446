// The data-file records against hand-laid bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "package/data_file_format.h"

namespace {

TEST(DataFileFormat, SettingsFieldsAreLittleEndianAtTheirOffsets) {
  SaverSettings s;
  // Bytes 212 to 215 hold the entry count low byte first: 0x02 then 0x01 give 0x0102 = 258; byte
  // 1204 alone is the main movie mode.
  s.bytes[212] = 0x02;
  s.bytes[213] = 0x01;
  s.bytes[1204] = 3;
  EXPECT_EQ(entryCountOf(s), 0x0102);
  EXPECT_EQ(mainMovieModeOf(s), 3);
  // -5 is stored as 0xFFFFFFFB across the four bytes, so byte 212 is 0xFB and byte 215 is 0xFF.
  setEntryCount(s, -5);
  EXPECT_EQ(s.bytes[212], 0xFB);
  EXPECT_EQ(s.bytes[215], 0xFF);
  EXPECT_EQ(entryCountOf(s), -5);
}

TEST(DataFileFormat, EntryAndChunkRoundTripEveryByte) {
  std::array<std::uint8_t, kDataFileEntrySize> e{};
  // i * 13 + 1 wraps modulo 256 and gives neighbouring bytes different values, so a dropped field
  // or a shifted offset would show in the round trip.
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = static_cast<std::uint8_t>(i * 13 + 1);
  std::array<std::uint8_t, kDataFileEntrySize> eOut{};
  encodeDataFileEntry(decodeDataFileEntry(e), eOut);
  EXPECT_EQ(eOut, e);

  std::array<std::uint8_t, kChunkHeaderSize> c{};
  // Chunk header: the tag at 0, bytes 4 to 7 left zero, expanded size at 8, stored size at 12 and
  // the compressed flag at 16.
  std::memcpy(c.data(), "CHUN", 4);
  c[8] = 0x10;   // expanded size 16
  c[12] = 0x08;  // stored size 8
  c[16] = 1;
  const ChunkHeader chunk = decodeChunkHeader(c);
  EXPECT_EQ(chunk.expandedSize, 16);
  EXPECT_EQ(chunk.storedSize, 8);
  EXPECT_EQ(chunk.compressed, 1);
  std::array<std::uint8_t, kChunkHeaderSize> cOut{};
  encodeChunkHeader(chunk, cOut);
  EXPECT_EQ(cOut, c);
}

TEST(DataFileFormat, EntryOffsetsMatchTheLayout) {
  std::array<std::uint8_t, kDataFileEntrySize> e{};
  // Type 3 in byte 0 is the alias type, the name starts at offset 2, and the chunk offset at 260
  // reads low byte first as 0x3344.
  e[0] = 3;
  std::memcpy(e.data() + 2, "sub\\a.swf", 9);
  e[260] = 0x44;
  e[261] = 0x33;
  const DataFileEntry d = decodeDataFileEntry(e);
  EXPECT_EQ(d.type, kAliasEntryType);
  EXPECT_EQ(dataEntryNameOf(d), "sub\\a.swf");
  EXPECT_EQ(d.chunkOffset, 0x3344);
}

TEST(DataFileFormat, NameWithoutTerminatorEndsAtTheFieldsEnd) {
  DataFileEntry d;
  // A name filling all 256 bytes without a terminator is read whole; setting a name allows at most
  // 255 characters, leaving room for the terminator.
  std::memset(d.name, 'q', sizeof d.name);
  EXPECT_EQ(dataEntryNameOf(d), std::string(256, 'q'));
  EXPECT_TRUE(setDataEntryName(d, std::string(255, 'n')));
  EXPECT_FALSE(setDataEntryName(d, std::string(256, 'n')));
}

}  // namespace
