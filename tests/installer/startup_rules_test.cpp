// The start-up's decisions: the quiet switch, the presentation by mode, the
// picture's extraction, and the ending.
#include <gtest/gtest.h>

#include <vector>

#include "installer/startup_rules.h"
#include "package/package_format.h"
#include "tests/support/case_name.h"

namespace {

// Each case pairs an argument list with whether quietSwitchGiven must find the quiet switch in it;
// the name only labels the generated test through CaseName.
struct SwitchCase {
  const char* name;
  std::vector<const char*> arguments;
  bool quiet;
};

// Only an argument that is exactly "/q" or "/Q" counts, and it may stand anywhere in the list; a
// dash, extra letters, a trailing blank, a bare slash, an empty argument or "/q" inside a longer
// argument all give false.
const SwitchCase kSwitchCases[] = {
    {"None", {}, false},
    {"LowerCase", {"/q"}, true},
    {"UpperCase", {"/Q"}, true},
    {"AfterOtherArguments", {"setup", "-x", "/Q"}, true},
    {"BeforeOtherArguments", {"/q", "more"}, true},
    {"Dash", {"-q"}, false},
    {"LongerWord", {"/quiet"}, false},
    {"WithBlank", {"/q "}, false},
    {"SlashAlone", {"/"}, false},
    {"EmptyArgument", {""}, false},
    {"InsideAnArgument", {"x/q"}, false},
};

class QuietSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(QuietSwitch, OnlyTheWholeArgumentInEitherCase) {
  const SwitchCase& c = GetParam();
  EXPECT_EQ(quietSwitchGiven(c.arguments), c.quiet);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietSwitch, testing::ValuesIn(kSwitchCases), CaseName());

TEST(Presentation, ByModeWithEveryOtherValueShowingNothing) {
  // Every one of the 256 byte values is tried, so any mode other than the four named ones must map
  // to Presentation::Nothing.
  for (int mode = 0; mode < 256; ++mode) {
    const auto m = static_cast<std::uint8_t>(mode);
    const Presentation expected = m == InstallMode::Bitmap || m == InstallMode::Jpeg      ? Presentation::Picture
                                  : m == InstallMode::Movie || m == InstallMode::MovieToo ? Presentation::Movie
                                                                                          : Presentation::Nothing;
    EXPECT_EQ(presentationFor(m), expected) << "mode " << mode;
    // The picture is extracted for every mode except InstallMode::Quiet, including the modes that
    // present nothing.
    EXPECT_EQ(extractsInstallerPicture(m), m != InstallMode::Quiet) << "mode " << mode;
  }
}

TEST(StartupEnding, AFailureWinsOverEveryOtherEnding) {
  // Any nonzero error gives Verdict whatever the two flags are; only with error 0 do the flags
  // choose AfterStatusWindow, Quiet or Ready, as the next three lines show.
  EXPECT_EQ(startupEnding(err::PlayerRequired, false, false), StartupEnding::Verdict);
  EXPECT_EQ(startupEnding(err::SizeMismatch, true, false), StartupEnding::Verdict);
  EXPECT_EQ(startupEnding(err::UserAbort, false, true), StartupEnding::Verdict);
  EXPECT_EQ(startupEnding(0, true, false), StartupEnding::AfterStatusWindow);
  EXPECT_EQ(startupEnding(0, false, true), StartupEnding::Quiet);
  EXPECT_EQ(startupEnding(0, false, false), StartupEnding::Ready);
  // For both of its inputs the function returns the opposite of its argument.
  EXPECT_TRUE(opensDisplayPanelAfterQuietInstall(false));
  EXPECT_FALSE(opensDisplayPanelAfterQuietInstall(true));
}

}  // namespace
