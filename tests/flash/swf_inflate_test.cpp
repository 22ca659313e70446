// Expanding compressed movies made with zlib's compress into plain copies.
#include "flash/swf_inflate.h"

#include <gtest/gtest.h>

#include "flash/swf_format.h"
#include "flash/swf_reader.h"
#include "tests/flash/swf_test_movies.h"

using namespace swftest;

namespace {

// A movie with a long tag 2 full of noise, then a background of 0x10, 0x20, 0x30,
// allowscale=false, fullscreen=true and End. filler sets how much data the compressed stream
// carries.
Bytes plainMovie(std::size_t filler, std::uint8_t version = 7) {
  Movie m;
  m.version = version;
  m.tags = tag(2, noise(filler), true);
  append(m.tags, background(0x10, 0x20, 0x30));
  append(m.tags, command("allowscale", "false"));
  append(m.tags, command("fullscreen", "true"));
  append(m.tags, endTag());
  return build(m);
}

class SwfInflateTest : public ::testing::Test {
 protected:
  // The two files inflation writes into the folder: the compressed part after the header, and the
  // plain copy.
  std::string segmentPath() const { return folder_.path() + swf::kCompressedSegmentName; }
  std::string plainPath() const { return folder_.path() + swf::kUncompressedName; }
  // The movie is written into the scratch folder and then expanded into that same folder.
  InstallError inflate(const Bytes& cws, const char* name = "movie.swf") {
    return inflateSWFFileIntoFolder(folder_.file(name, cws), folder_.path());
  }

  ScratchFolder folder_;
};

// The segment file holds the compressed bytes without their 8-byte header. The copy matches the
// original exactly, and its size equals the length in the header's bytes 4 to 7. Reading the copy
// gives version 7, a width of 550, the background, allowScale 0 from "false" and fullScreen 1.
TEST_F(SwfInflateTest, CompleteStreamGivesThePlainMovie) {
  const Bytes plain = plainMovie(10000);
  const Bytes cws = compressMovie(plain);
  ASSERT_EQ(inflate(cws), err::Success);
  EXPECT_EQ(readFile(segmentPath()), Bytes(cws.begin() + 8, cws.end()));
  const Bytes copy = readFile(plainPath());
  EXPECT_EQ(copy, plain);
  EXPECT_EQ(copy.size(), convertBytesToDecimal(&cws[4]));
  SwfMovieInfo movie;
  EXPECT_EQ(readSWFFile_FWS_Format(plainPath(), movie), err::Success);
  EXPECT_EQ(movie.swfVersion, 7);
  EXPECT_EQ(movie.movieWidth, 550);
  EXPECT_EQ(movie.backgroundBlue, 0x30);
  EXPECT_EQ(movie.allowScale, 0);
  EXPECT_EQ(movie.fullScreen, 1);
}

// The header's version and length are copied unchanged even when the length is wrong. The reader
// then refuses version 9 as too new, but still reports the version.
TEST_F(SwfInflateTest, VersionAndLengthAreCopiedAsTheyStand) {
  Bytes plain = plainMovie(100, 9);
  // Byte 4 is the lowest byte of the little-endian file length.
  plain[4] = 0x44;  // a file length the copy does not have
  ASSERT_EQ(inflate(compressMovie(plain)), err::Success);
  const Bytes copy = readFile(plainPath());
  EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 8), Bytes(plain.begin(), plain.begin() + 8));
  SwfMovieInfo movie;
  EXPECT_EQ(readSWFFile_FWS_Format(plainPath(), movie), err::MovieVersionTooNew);
  EXPECT_EQ(movie.swfVersion, 9);
}

// Half of the compressed stream still expands without error. The copy is a prefix of the original,
// longer than the header but shorter than the whole movie.
TEST_F(SwfInflateTest, StreamCutShortEndsTheCopyThere) {
  const Bytes plain = plainMovie(20000);
  Bytes cws = compressMovie(plain);
  cws.resize(cws.size() / 2);
  ASSERT_EQ(inflate(cws), err::Success);
  const Bytes copy = readFile(plainPath());
  ASSERT_GT(copy.size(), 8u);
  ASSERT_LT(copy.size(), plain.size());
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin()));
  // The background lies beyond what is left.
  SwfMovieInfo movie;
  EXPECT_EQ(readSWFFile_FWS_Format(plainPath(), movie), err::MovieReadBeyondEnd);
}

// Background and command come before a 30000-byte noise tag, so dropping the last 100 compressed
// bytes cuts only the noise, and both are still read.
TEST_F(SwfInflateTest, CutShortAfterTheBackgroundMayStillBeRead) {
  Movie m;
  m.tags = background(1, 2, 3);
  append(m.tags, command("allowscale", "true"));
  append(m.tags, tag(2, noise(30000), true));
  const Bytes plain = build(m);
  Bytes cws = compressMovie(plain);
  cws.resize(cws.size() - 100);
  ASSERT_EQ(inflate(cws), err::Success);
  SwfMovieInfo movie;
  EXPECT_EQ(readSWFFile_FWS_Format(plainPath(), movie), err::Success);
  EXPECT_EQ(movie.backgroundGreen, 2);
  EXPECT_EQ(movie.allowScale, 1);
}

// A few kilobytes that expand to megabytes: the copy stops at the length the
// header gives, so a small movie cannot fill the disk.
TEST_F(SwfInflateTest, ExpansionEndsAtTheHeadersFileLength) {
  // Four megabytes of zeros compress well. The claimed length of 1000 is written little-endian
  // into bytes 4 to 7, and the copy must stop at exactly 1000 bytes, which still hold the
  // background.
  Bytes plain = plainMovie(100);
  plain.resize(4 * 1024 * 1024);  // zeros after the movie: an End tag each
  const std::uint32_t claimed = 1000;
  for (int i = 0; i < 4; ++i) plain[4 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  const Bytes cws = compressMovie(plain);
  ASSERT_LT(cws.size(), 20000u);
  ASSERT_EQ(inflate(cws), err::Success);
  const Bytes copy = readFile(plainPath());
  ASSERT_EQ(copy.size(), claimed);
  EXPECT_TRUE(std::equal(copy.begin() + 3, copy.end(), plain.begin() + 3));
  SwfMovieInfo movie;
  EXPECT_EQ(readSWFFile_FWS_Format(plainPath(), movie), err::Success);
  EXPECT_EQ(movie.backgroundGreen, 0x20);
}

// Bytes after the end of the zlib stream are not read: the copy equals the original movie.
TEST_F(SwfInflateTest, DataAfterTheStreamIsIgnored) {
  const Bytes plain = plainMovie(3000);
  Bytes cws = compressMovie(plain);
  append(cws, noise(5000, 7));
  ASSERT_EQ(inflate(cws), err::Success);
  EXPECT_EQ(readFile(plainPath()), plain);
}

// Fewer than 8 bytes fail as a read past the end. Byte 8 is the first byte of the zlib stream.
// Flipping every seventh byte from 20 on, or the last byte, which is part of the checksum, makes
// expansion fail.
TEST_F(SwfInflateTest, BadInputGivesCodes) {
  struct Case {
    const char* name;
    Bytes bytes;
    InstallError expected;
  };
  const Bytes good = compressMovie(plainMovie(500));
  Bytes corrupt = good;
  for (std::size_t i = 20; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
  Bytes badHeader = good;
  badHeader[8] = 0x77;  // not a zlib stream header
  Bytes badCheck = good;
  badCheck.back() ^= 0xFF;  // Adler-32 at the end
  const Case cases[] = {
      {"ShorterThanHeader", bytesOf("CWS\x06\x10"), err::MovieReadBeyondEnd},
      {"NotZlib", badHeader, err::MovieInflateError},
      {"CorruptData", corrupt, err::MovieInflateError},
      {"BadChecksum", badCheck, err::MovieInflateError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inflate(c.bytes), c.expected);
  }
}

// Only the signature changes from CWS to FWS. Version and length are kept, and the segment file is
// empty.
TEST_F(SwfInflateTest, HeaderOnlyGivesAHeaderOnlyCopy) {
  ASSERT_EQ(inflate({'C', 'W', 'S', 8, 0x10, 0, 0, 0}), err::Success);
  EXPECT_EQ(readFile(plainPath()), (Bytes{'F', 'W', 'S', 8, 0x10, 0, 0, 0}));
  EXPECT_TRUE(readFile(segmentPath()).empty());
}

// A shorter second movie replaces both files entirely, with nothing left over from the longer
// first one.
TEST_F(SwfInflateTest, SecondMovieOverwritesTheCopies) {
  const Bytes first = plainMovie(40000);
  const Bytes second = plainMovie(50, 5);
  ASSERT_EQ(inflate(compressMovie(first), "first.swf"), err::Success);
  const Bytes cws = compressMovie(second);
  ASSERT_EQ(inflate(cws, "second.swf"), err::Success);
  EXPECT_EQ(readFile(plainPath()), second);
  EXPECT_EQ(readFile(segmentPath()), Bytes(cws.begin() + 8, cws.end()));
}

TEST_F(SwfInflateTest, TheCopyEndsAtTheLengthTheHeaderClaims) {
  // A movie of some kilobytes whose stream expands to 32 MB.
  Bytes plain = plainMovie(100);
  // 32 MiB of zeros appended, while the header claims 5000 bytes. The copy must equal the first
  // 5000 bytes of the original.
  plain.resize(plain.size() + (32u << 20), 0);
  const std::uint32_t claimed = 5000;
  for (int i = 0; i < 4; ++i) plain[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(claimed >> (8 * i));
  const Bytes cws = compressMovie(plain);
  ASSERT_LT(cws.size(), 1u << 20);
  ASSERT_EQ(inflate(cws), err::Success);
  EXPECT_EQ(readFile(plainPath()), Bytes(plain.begin(), plain.begin() + claimed));
}

// A missing source isn't an error here: inflation reports Success and writes no plain copy.
TEST_F(SwfInflateTest, MissingMovieWritesNothing) {
  EXPECT_EQ(inflateSWFFileIntoFolder(folder_.path() + "absent.swf", folder_.path()), err::Success);
  EXPECT_FALSE(std::filesystem::exists(plainPath()));
}

TEST_F(SwfInflateTest, UnwritableFolderGivesTheSystemCode) {
  // The destination names a subfolder that doesn't exist, ending in the same separator as the
  // scratch path. The result is only required to be positive.
  const InstallError result =
      inflateSWFFileIntoFolder(folder_.file("m.swf", compressMovie(plainMovie(10))),
                               folder_.path() + "no-such-folder" + folder_.path().back());
  EXPECT_GT(result, 0);
}

// inflateSWFStream expands a bare zlib stream with no SWF header, from memory into memory. 100000
// bytes of noise must come back unchanged.
TEST(SwfInflateStream, MemoryToMemory) {
  const Bytes plain = noise(100000, 3);
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes packed(size);
  ASSERT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
  packed.resize(size);
  SwfMemorySource source(packed.data(), packed.size());
  SwfMemorySink sink;
  EXPECT_EQ(inflateSWFStream(source, sink), err::Success);
  EXPECT_EQ(sink.bytes(), plain);
}

}  // namespace
