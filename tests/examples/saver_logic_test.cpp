// The sample saver's portable parts: when the mouse ends it, the main
// movie's name in its settings record, WININIT.INI's [rename] lines, and
// what it shows of the sample movies without a player.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "examples/saver/movie_look.h"
#include "examples/saver/sample_settings.h"
#include "examples/saver/saver_input.h"
#include "examples/saver/wininit_rename.h"
#include "tests/support/case_name.h"

namespace {

// The first position becomes the anchor. Only a later position more than kMoveTolerance away from
// it on an axis reports true. Being exactly kMoveTolerance away on both axes at once still reports
// false.
TEST(InputWatch, SmallMovesAroundTheFirstPositionDoNotEndTheSaver) {
  InputWatch watch;
  EXPECT_FALSE(watch.pointerAt(500, 300));  // the first position seen
  EXPECT_FALSE(watch.pointerAt(500 + kMoveTolerance, 300 - kMoveTolerance));
  EXPECT_FALSE(watch.pointerAt(500 - kMoveTolerance, 300));
  // Still measured from the first position, not the last.
  EXPECT_TRUE(watch.pointerAt(500 + kMoveTolerance + 1, 300));
}

// A move past the tolerance ends the saver whether it goes left into negative coordinates or down.
// The distance is therefore measured in both directions on each axis.
TEST(InputWatch, AMoveEitherWayEndsTheSaver) {
  InputWatch across;
  // The first call only records the anchor, so its result is not checked.
  across.pointerAt(0, 0);
  EXPECT_TRUE(across.pointerAt(-(kMoveTolerance + 1), 0));
  InputWatch down;
  down.pointerAt(10, 10);
  EXPECT_TRUE(down.pointerAt(10, 10 + kMoveTolerance + 1));
}

// Copies n raw bytes into the main movie name field of a default record, as a record read from
// disk would hold them. n must not exceed kMainMovieNameSize, because the NoTerminator case fills
// the field exactly.
SaverSettings recordWithName(const char* bytes, std::size_t n) {
  SaverSettings s;
  std::memcpy(s.bytes + kMainMovieNameOffset, bytes, n);
  return s;
}

// The count and the mode are set first, which shows that writing the name leaves them unchanged. A
// name of kMainMovieNameSize characters is refused, so an accepted name must be shorter than the
// field.
TEST(SampleSettings, NameRoundTripsAndLeavesTheInstallersFields) {
  SaverSettings s;
  setEntryCount(s, 7);
  setMainMovieMode(s, 3);
  ASSERT_TRUE(setMainMovieName(s, "movies\\night.swf"));
  EXPECT_EQ(mainMovieNameOf(s), "movies\\night.swf");
  EXPECT_EQ(entryCountOf(s), 7);
  EXPECT_EQ(mainMovieModeOf(s), 3);
  EXPECT_FALSE(setMainMovieName(s, std::string(kMainMovieNameSize, 'x')));
}

struct NameCase {
  const char* name;
  std::string field;
  std::string expected;
};

// A name is returned only when the field holds a zero-terminated relative name with no parent
// steps. An empty field gives an empty string, and so do a name climbing with .., a
// drive-qualified path, and a field filled to its end with no zero.
const NameCase kNameCases[] = {
    {"Zeros", std::string(8, '\0'), ""},
    {"Plain", std::string("night.swf\0", 10), "night.swf"},
    {"Climbing", std::string("..\\..\\win.ini\0", 14), ""},
    {"Absolute", std::string("C:\\boot.ini\0", 12), ""},
    {"NoTerminator", std::string(kMainMovieNameSize, 'a'), ""},
};

class MainMovieName : public testing::TestWithParam<NameCase> {};

TEST_P(MainMovieName, IsTakenOnlyWhenSafe) {
  const NameCase& c = GetParam();
  // The field sizes include the terminator. For example, "night.swf\0" is 10 bytes.
  EXPECT_EQ(mainMovieNameOf(recordWithName(c.field.data(), c.field.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Records, MainMovieName, testing::ValuesIn(kNameCases), CaseName());

struct WininitCase {
  const char* name;
  const char* before;
  const char* after;
};

// Each case gives WININIT.INI's text before and after, with exactly one NUL= line for the path in
// the result. The line is added at the end of an existing [rename] section, matched in any case
// and placed before a trailing blank line. If the section is missing, it is created at the end of
// the file. CRLF is added after a last line that lacks it. Nothing changes when the line is
// already present in any case. The same line in another section does not count.
const WininitCase kWininitCases[] = {
    {"NoFile", "", "[rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n"},
    {"OtherSectionOnly", "[other]\r\nx=1\r\n",
     "[other]\r\nx=1\r\n[rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n"},
    {"SectionWithLines", "[rename]\r\nNUL=C:\\A.DLL\r\nC:\\B.DLL=C:\\C.DLL\r\n\r\n[other]\r\n",
     "[rename]\r\nNUL=C:\\A.DLL\r\nC:\\B.DLL=C:\\C.DLL\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n\r\n[other]\r\n"},
    {"SectionAnyCaseAtTheEndWithoutNewline", "[Rename]\r\nNUL=C:\\A.DLL",
     "[Rename]\r\nNUL=C:\\A.DLL\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n"},
    {"EmptySection", "[rename]\r\n", "[rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n"},
    {"AlreadyThere", "[rename]\r\nnul=c:\\windows\\system\\sample~1.scr\r\n",
     "[rename]\r\nnul=c:\\windows\\system\\sample~1.scr\r\n"},
    {"SameLineInAnotherSection", "[other]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n",
     "[other]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n[rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR\r\n"},
};

class WininitRename : public testing::TestWithParam<WininitCase> {};

TEST_P(WininitRename, AddsOneNulLineToTheSection) {
  EXPECT_EQ(withRenameToNul(GetParam().before, "C:\\WINDOWS\\SYSTEM\\SAMPLE~1.SCR"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Files, WininitRename, testing::ValuesIn(kWininitCases), CaseName());

// The sample movie in both its forms: the colour the saver shows without a
// player is the movie's own dark sky.
struct LookCase {
  const char* name;
  const char* file;  // below examples/
};

// All three files must give the same night sky colour.
const LookCase kLookCases[] = {
    {"PlainMainMovie", "common/data/night.swf"},
    {"CompressedInstallerMovie", "movie/installer.swf"},
    {"CompressedSaverFile", "common/saver.scf"},
};

class SampleMovieLook : public testing::TestWithParam<LookCase> {};

TEST_P(SampleMovieLook, IsTheNightSky) {
  MovieLook look;
  // readMovieLook returns 0 on success and fills the colour components.
  ASSERT_EQ(readMovieLook(std::string(SAVER_SOURCE_DIR "/examples/") + GetParam().file, look), 0);
  // These are the three bytes of sample::kSkyColour, 0x0B1A3A.
  EXPECT_EQ(look.red, 0x0B);
  EXPECT_EQ(look.green, 0x1A);
  EXPECT_EQ(look.blue, 0x3A);
}

INSTANTIATE_TEST_SUITE_P(Movies, SampleMovieLook, testing::ValuesIn(kLookCases), CaseName());

// A missing file returns err::FileNotFound, and a text file that is not a movie returns some other
// non-zero code. The zero sum shows that every component is zero after the failures.
TEST(MovieLook, MissingAndDamagedMoviesLeaveItBlack) {
  MovieLook look;
  EXPECT_EQ(readMovieLook(SAVER_SOURCE_DIR "/examples/no-such-movie.swf", look), err::FileNotFound);
  EXPECT_NE(readMovieLook(SAVER_SOURCE_DIR "/examples/common/readme.txt", look), 0);
  EXPECT_EQ(look.red + look.green + look.blue, 0);
}

// This is the same file InstalledSaver copies as saver.dat. Exactly sizeof s.bytes must be read
// from it.
TEST(SampleSettingsFile, NamesTheSampleMainMovie) {
  SaverSettings s;
  FILE* f = std::fopen(SAVER_SOURCE_DIR "/examples/common/settings.bin", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(s.bytes, 1, sizeof s.bytes, f), sizeof s.bytes);
  std::fclose(f);
  EXPECT_EQ(mainMovieNameOf(s), "night.swf");
}

}  // namespace
