// The movie reader over hand-built plain movies, read from real files.
#include "flash/swf_reader.h"

#include <gtest/gtest.h>

#include "tests/flash/swf_test_movies.h"

using namespace swftest;

namespace {

// Each read writes the bytes to movie.swf in a scratch folder and reads them into movie_. movie_
// is kept across the cases of a loop, so the expectations after a refused read rely on the reader
// resetting movie_ on every call. VersionLimits shows this: red falls back to 255 after a case
// that read 1.
class SwfReaderTest : public ::testing::Test {
 protected:
  InstallError read(const Bytes& bytes) { return readSWFFile_FWS_Format(folder_.file("movie.swf", bytes), movie_); }
  InstallError read(const Movie& m) { return read(build(m)); }

  ScratchFolder folder_;
  SwfMovieInfo movie_;
};

TEST_F(SwfReaderTest, FirstTagBackgroundIsReadAndNothingAfterIt) {
  // Version 6, 550 x 400, SetBackgroundColor FF 80 00, then a tag whose
  // length could not be skipped: the walk must stop at the background tag.
  const Bytes bytes = {'F', 'W', 'S', 6, 31, 0, 0, 0,
                       0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,  // N=15 rectangle
                       0x00, 0x0C, 0x01, 0x00,                                // rate, count
                       0x43, 0x02, 0xFF, 0x80, 0x00,                          // SetBackgroundColor
                       0x3F, 0x03, 0xFF, 0xFF, 0xFF};                         // cut in its long length
  // The file-length field above is 31, so the header's end is the file's end, and the six bytes
  // after the background tag are the whole command window.
  ASSERT_EQ(bytes.size(), 31u);
  EXPECT_EQ(read(bytes), err::Success);
  EXPECT_EQ(movie_.swfVersion, 6);
  EXPECT_EQ(movie_.movieWidth, 550);
  EXPECT_EQ(movie_.movieHeight, 400);
  EXPECT_EQ(movie_.backgroundRed, 255);
  EXPECT_EQ(movie_.backgroundGreen, 128);
  EXPECT_EQ(movie_.backgroundBlue, 0);
  // The window holds neither keyword, so both flags come out -1 and not the reset value of 1 that
  // a movie without a background keeps.
  EXPECT_EQ(movie_.allowScale, -1);
  EXPECT_EQ(movie_.fullScreen, -1);
}

// Versions 3 through 8 are accepted, 2 and 0 are too old, and 9 and 255 are too new. The version
// is stored even when it is refused, while the background stays at its reset 255.
TEST_F(SwfReaderTest, VersionLimits) {
  struct Case {
    std::uint8_t version;
    InstallError expected;
  };
  for (const Case c : {Case{2, err::MovieVersionTooOld}, Case{3, err::Success},
                       Case{8, err::Success}, Case{9, err::MovieVersionTooNew},
                       Case{0, err::MovieVersionTooOld}, Case{255, err::MovieVersionTooNew}}) {
    SCOPED_TRACE(int{c.version});
    Movie m;
    m.version = c.version;
    m.tags = background(1, 2, 3);
    append(m.tags, endTag());
    EXPECT_EQ(read(m), c.expected);
    EXPECT_EQ(movie_.swfVersion, c.version);
    // Nothing past the version is read when it is refused.
    EXPECT_EQ(movie_.backgroundRed, c.expected == err::Success ? 1 : 255);
  }
}

TEST_F(SwfReaderTest, SignatureOtherThanPlainIsRefused) {
  Movie m;
  m.tags = background(1, 2, 3);
  append(m.tags, endTag());
  // These three signatures are refused before the version is stored, so swfVersion keeps its reset
  // 0, even for the compressed CWS form.
  for (const char* sig : {"CWS", "fws", "\0\0\0"}) {
    m.signature = std::string(sig, 3);
    EXPECT_EQ(read(m), err::MovieBadSignature);
    EXPECT_EQ(movie_.swfVersion, 0);
  }
}

// The rectangle takes 5 bits for N plus four fields of N bits, rounded up to whole bytes: N=15
// gives 65 bits, or 9 bytes, and N=31 gives 129 bits, or 17. Width and height are xMax/20 and
// yMax/20 truncated toward zero, with the minimums ignored. N16Offset's 32000 gives 1600 although
// xMin is 100, and N14's yMax of -8192 gives -409 from -409.6.
TEST_F(SwfReaderTest, FrameRectangleSizes) {
  struct Case {
    const char* name;
    unsigned n;
    std::int32_t xMin, xMax, yMin, yMax;
    std::size_t bytes;
    std::int32_t width, height;
  };
  const Case cases[] = {
      {"N15", 15, 0, 550 * 20, 0, 400 * 20, 9, 550, 400},
      {"N0", 0, 0, 0, 0, 0, 1, 0, 0},
      {"N1NegativeOne", 1, 0, -1, 0, -1, 2, 0, 0},
      {"N16Offset", 16, 100, 32000, -200, 24000, 9, 1600, 1200},
      {"N14TruncatesTowardZero", 14, 0, 8191, -39, -8192, 8, 409, -409},
      {"N31Largest", 31, 0, 0x3FFFFFFF, 0, -0x40000000, 17, 53687091, -53687091},
      {"N2", 2, 1, 1, -2, -2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie m;
    m.rect = rectangle(c.n, c.xMin, c.xMax, c.yMin, c.yMax);
    ASSERT_EQ(m.rect.size(), c.bytes);
    // The background tag right after the rectangle is found only when the
    // rectangle's size was computed right.
    m.tags = background(9, 8, 7);
    append(m.tags, endTag());
    EXPECT_EQ(read(m), err::Success);
    EXPECT_EQ(movie_.movieWidth, c.width);
    EXPECT_EQ(movie_.movieHeight, c.height);
    EXPECT_EQ(movie_.backgroundRed, 9);
  }
}

// The walk must step over short, long and zero-length tags and over end tags alike. Two million
// zero bytes are a million tags of code 0 and length 0, each advancing 2 bytes. The allowscale
// command after the background proves the window was searched.
TEST_F(SwfReaderTest, TagsBeforeTheBackgroundAreSkipped) {
  struct Case {
    const char* name;
    Bytes before;
  };
  // A six-bit length of 63 marks the long form, so four little-endian length bytes follow the
  // header, here all zero.
  Bytes longZero = {0x3F, 0x00};  // code 0, long form, length 0
  appendLe32(longZero, 0);
  const Case cases[] = {
      {"LongLength300", tag(2, noise(300), true)},
      {"ShortLength62", tag(2, noise(62))},
      {"LongFormOfSmallLength", tag(2, noise(5), true)},
      {"EndTagsDoNotStopTheWalk", [] { Bytes b = endTag(); append(b, endTag()); return b; }()},
      {"LongFormLengthZero", longZero},
      {"AMillionEmptyTags", Bytes(2000000, 0)},  // each step takes its 2 bytes: the walk ends with the file
      {"Several", [] { Bytes b = tag(4, noise(10)); append(b, tag(26, noise(70))); append(b, endTag()); return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie m;
    m.tags = c.before;
    append(m.tags, background(0x12, 0x34, 0x56));
    append(m.tags, command("allowscale", "false"));
    EXPECT_EQ(read(m), err::Success);
    EXPECT_EQ(movie_.backgroundRed, 0x12);
    EXPECT_EQ(movie_.backgroundGreen, 0x34);
    EXPECT_EQ(movie_.backgroundBlue, 0x56);
    EXPECT_EQ(movie_.allowScale, 0);
  }
}

// The window is the 2000 bytes after the background tag. In FlagLastInWindow the flag 't' sits at
// offset 1988 + 11 = 1999, the last byte inside, and one more byte of gap pushes it to 2000,
// outside. Keyword and flag ignore case: t gives 1, f gives 0, any other character such as '1'
// gives -2, and a missing keyword or flag byte gives -1. Only the first keyword found is used.
TEST_F(SwfReaderTest, CommandWindow) {
  struct Case {
    const char* name;
    Bytes after;  // what follows the background tag
    std::int32_t allowScale, fullScreen;
  };
  auto raw = [](const std::string& a, const std::string& b) {
    Bytes out = bytesOf(a);
    out.push_back(0);
    append(out, bytesOf(b));
    return out;
  };
  auto farAway = [&](const std::string& a, const std::string& b, std::size_t gap) {
    Bytes out = noise(gap);
    append(out, raw(a, b));
    return out;
  };
  const Case cases[] = {
      {"LowerCaseTrue", raw("allowscale", "true"), 1, -1},
      {"UpperCaseFalse", raw("ALLOWSCALE", "false"), 0, -1},
      {"FullScreenOne", raw("fullscreen", "1"), -1, -2},
      {"MixedCaseBoth", [&] { Bytes b = command("AllowScale", "TRUE"); append(b, command("FullScreen", "False")); return b; }(), 1, 0},
      {"None", noise(50), -1, -1},
      {"FirstMatchCounts", [&] { Bytes b = raw("allowscale", "xyz"); append(b, raw("allowscale", "true")); return b; }(), -2, -1},
      {"FlagIsTheLastByte", raw("allowscale", "t"), 1, -1},
      {"FlagBeyondTheEnd", raw("allowscale", ""), -1, -1},
      {"KeywordAtTheEnd", bytesOf("xxallowscale"), -1, -1},
      {"FlagLastInWindow", farAway("allowscale", "true", 2000 - 12), 1, -1},
      {"FlagJustPastWindow", farAway("allowscale", "true", 2000 - 11), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie m;
    m.tags = background(0, 0, 0);
    append(m.tags, c.after);
    EXPECT_EQ(read(m), err::Success);
    EXPECT_EQ(movie_.allowScale, c.allowScale);
    EXPECT_EQ(movie_.fullScreen, c.fullScreen);
  }
}

// Cutting four bytes from the header's length leaves the keyword and its zero inside the window
// but not the flag, so allowScale stays -1.
TEST_F(SwfReaderTest, CommandWindowEndsAtTheHeaderFileLength) {
  Movie m;
  m.tags = background(0, 0, 0);
  append(m.tags, bytesOf("allowscale"));
  m.tags.push_back(0);
  append(m.tags, bytesOf("true"));
  // The header says the movie ends just before the flag character.
  m.fileLength = static_cast<std::int64_t>(build(m).size()) - 4;
  EXPECT_EQ(read(m), err::Success);
  EXPECT_EQ(movie_.allowScale, -1);
}

// With no background tag the walk runs to the end of the file and the command bytes are never
// searched. Every field therefore takes the reset values, overwriting what the test set
// beforehand.
TEST_F(SwfReaderTest, MovieWithoutBackgroundKeepsDefaults) {
  Movie m;
  m.version = 7;
  m.tags = tag(2, noise(100));
  append(m.tags, command("allowscale", "false"));
  append(m.tags, endTag());
  movie_.backgroundRed = 1;
  movie_.allowScale = 0;
  EXPECT_EQ(read(m), err::Success);
  EXPECT_EQ(movie_.swfVersion, 7);
  EXPECT_EQ(movie_.movieWidth, 550);
  EXPECT_EQ(movie_.movieHeight, 400);
  EXPECT_EQ(movie_.backgroundRed, 255);
  EXPECT_EQ(movie_.backgroundGreen, 255);
  EXPECT_EQ(movie_.backgroundBlue, 255);
  EXPECT_EQ(movie_.allowScale, 1);
  EXPECT_EQ(movie_.fullScreen, 1);
}

// Code 9 with a long-form length of 3 is still a background tag, and its three body bytes are the
// colour.
TEST_F(SwfReaderTest, LongFormBackgroundTagIsReadAsSuch) {
  Movie m;
  m.tags = tag(9, {0xAA, 0xBB, 0xCC}, true);
  append(m.tags, command("fullscreen", "true"));
  EXPECT_EQ(read(m), err::Success);
  EXPECT_EQ(movie_.backgroundRed, 0xAA);
  EXPECT_EQ(movie_.backgroundGreen, 0xBB);
  EXPECT_EQ(movie_.backgroundBlue, 0xCC);
  EXPECT_EQ(movie_.fullScreen, 1);
}

// A long tag length with bit 31 set is refused as too long, while 0x7FFFFFFF passes that check and
// fails only for want of bytes. A background body shorter than three bytes has its own code. A
// background with no byte left before the header's end or the file's end gives the empty-window
// code.
TEST_F(SwfReaderTest, DamagedMoviesGiveCodes) {
  struct Case {
    const char* name;
    Bytes bytes;
    InstallError expected;
  };
  auto movieWith = [](Bytes tags, std::int64_t fileLength = -1) {
    Movie m;
    m.tags = std::move(tags);
    m.fileLength = fileLength;
    return build(m);
  };
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  Bytes hugeLong = {0x3F, 0x00};
  appendLe32(hugeLong, 0x80000000u);
  Bytes maxLong = {0x3F, 0x00};
  appendLe32(maxLong, 0x7FFFFFFFu);
  // The extra byte keeps the command window non-empty; complete is the valid file that the cut
  // cases shorten.
  Bytes bgTail = background(1, 2, 3);
  bgTail.push_back(0);
  const Bytes complete = movieWith(bgTail);
  const Case cases[] = {
      {"Empty", {}, err::MovieReadBeyondEnd},
      {"SignatureOnly", bytesOf("FWS"), err::MovieReadBeyondEnd},
      {"CutInFileLength", cut(complete, 6), err::MovieReadBeyondEnd},
      {"CutInRectangle", cut(complete, 12), err::MovieReadBeyondEnd},
      {"CutInFrameCount", cut(complete, 19), err::MovieReadBeyondEnd},
      {"CutInTagHeader", movieWith({0x43}), err::MovieReadBeyondEnd},
      {"CutInLongLength", movieWith({0x3F, 0x00, 0x10}), err::MovieReadBeyondEnd},
      {"TagLongerThanFile", movieWith({0x0A, 0x00}), err::MovieReadBeyondEnd},
      {"LongTagLength2To31", movieWith(hugeLong), err::MovieTagTooLong},
      {"LongTagLengthAllOnes", movieWith({0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), err::MovieTagTooLong},
      {"LongTagClaimsMoreThanFile", movieWith(maxLong), err::MovieReadBeyondEnd},
      {"BackgroundBodyTwoBytes", movieWith({0x42, 0x02, 1, 2, 0, 0}), err::MovieBackgroundTooShort},
      {"BackgroundBodyEmpty", movieWith({0x40, 0x02, 0, 0}), err::MovieBackgroundTooShort},
      {"BackgroundBodyPastEnd", movieWith({0x43, 0x02, 1, 2}), err::MovieReadBeyondEnd},
      {"BackgroundLastInFile", movieWith(background(1, 2, 3)), err::MovieCommandWindowEmpty},
      {"FileLengthBeforeBackground", movieWith(bgTail, 20), err::MovieCommandWindowEmpty},
      {"FileLengthPastEnd", movieWith(bgTail, 5000), err::MovieReadBeyondEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.bytes), c.expected);
  }
}

// A missing path, or a folder, returns Success after resetting the background, version and flags,
// but movieWidth keeps the caller's 99.
TEST_F(SwfReaderTest, MissingFileResetsAndReadsNothing) {
  movie_.backgroundRed = 3;
  movie_.swfVersion = 7;
  movie_.fullScreen = 0;
  movie_.movieWidth = 99;
  EXPECT_EQ(readSWFFile_FWS_Format(folder_.path() + "absent.swf", movie_), err::Success);
  EXPECT_EQ(movie_.backgroundRed, 255);
  EXPECT_EQ(movie_.swfVersion, 0);
  EXPECT_EQ(movie_.fullScreen, 1);
  EXPECT_EQ(movie_.movieWidth, 99);
  // A folder is not a movie file either.
  EXPECT_EQ(readSWFFile_FWS_Format(folder_.path(), movie_), err::Success);
}

// FWS and CWS are accepted, and the first three bytes are copied into swfSignature whenever three
// can be read, even when they are then refused. With fewer than three bytes the old signature is
// left alone. A missing file also leaves it alone and still returns Success.
TEST_F(SwfReaderTest, FormatType) {
  struct Case {
    const char* name;
    Bytes bytes;
    InstallError expected;
    const char* signature;
  };
  const Case cases[] = {
      {"Plain", bytesOf("FWS\x06"), err::Success, "FWS"},
      {"Compressed", bytesOf("CWS\x06"), err::Success, "CWS"},
      {"ExactlyThree", bytesOf("CWS"), err::Success, "CWS"},
      {"ThreeZeroBytes", Bytes{0, 0, 0}, err::MovieBadSignature, nullptr},
      {"LowerCase", bytesOf("cws"), err::MovieBadSignature, "cws"},
      {"TooShort", bytesOf("FW"), err::MovieReadBeyondEnd, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfMovieInfo movie;
    movie.swfSignature = "old";
    EXPECT_EQ(readSWFFileFormatType(folder_.file("t.swf", c.bytes), movie), c.expected);
    EXPECT_EQ(movie.swfSignature, c.signature ? std::string(c.signature) : std::string(3, '\0'));
  }
  SwfMovieInfo movie;
  movie.swfSignature = "old";
  EXPECT_EQ(readSWFFileFormatType(folder_.path() + "absent.swf", movie), err::Success);
  EXPECT_EQ(movie.swfSignature, "old");
}

// The two bytes form a little-endian 16-bit value whose top ten bits are the code and whose low
// six bits are the length: 0x43 0x02 is 0x0243, code 9, length 3. The length is written whatever
// the code, as 0x43 0x82 (code 521) shows, and 63 is reported as it stands.
TEST(SwfTagHeader, DecodesCodeAndLength) {
  struct Case {
    std::uint8_t lo, hi;
    bool background;
    std::uint32_t length;
  };
  for (const Case c : {Case{0x43, 0x02, true, 3}, Case{0x7F, 0x02, true, 63},
                       Case{0x40, 0x02, true, 0}, Case{0x3F, 0x03, false, 63},
                       Case{0x00, 0x00, false, 0}, Case{0x43, 0x82, false, 3},
                       Case{0x83, 0x02, false, 3}}) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.lo} << " " << int{c.hi});
    const std::uint8_t header[2] = {c.lo, c.hi};
    std::uint32_t length = 99;
    EXPECT_EQ(isBackgroundColorTag(header, length), c.background);
    EXPECT_EQ(length, c.length);
  }
}

// Four bytes, least significant first: 0x2C 0x01 0x00 0x00 is 0x0000012C, or 300.
TEST(SwfTagHeader, ConvertBytesToDecimalIsLittleEndian) {
  const std::uint8_t a[4] = {0x2C, 0x01, 0x00, 0x00};
  const std::uint8_t b[4] = {0x78, 0x56, 0x34, 0x12};
  const std::uint8_t c[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(convertBytesToDecimal(a), 300u);
  EXPECT_EQ(convertBytesToDecimal(b), 0x12345678u);
  EXPECT_EQ(convertBytesToDecimal(c), 0xFFFFFFFFu);
}

// n bounds the search, so the flag byte must lie within the first n bytes. The byte right after
// the keyword is skipped whatever it holds: in FirstCharacterAfterIsIgnored the 't' there is
// passed over and the 'f' after it gives 0.
TEST(SwfCommandFlag, BoundsAndCharacters) {
  struct Case {
    const char* name;
    std::string block;
    std::size_t n;  // bytes of the block searched
    std::int32_t flag;
  };
  const std::string z(1, '\0');
  const Case cases[] = {
      {"AtStart", "allowscale" + z + "t", 12, 1},
      {"OneShort", "allowscale" + z + "t", 11, -1},
      {"EmptyBlock", "", 0, -1},
      {"False", "xALLOWSCALE" + z + "F", 13, 0},
      {"OtherCharacter", "allowscale" + z + "x", 12, -2},
      {"FirstCharacterAfterIsIgnored", "allowscale" + std::string("t") + "f", 12, 0},
      {"ZeroAsFlag", "allowscale" + z + z, 12, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t flag = 42;
    findCommandFlag("ALLOWSCALE", reinterpret_cast<const std::uint8_t*>(c.block.data()), c.n, flag);
    EXPECT_EQ(flag, c.flag);
  }
}

}  // namespace
