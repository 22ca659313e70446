// The sample saver's command line, as the display control panel, the
// uninstall entry and a user start it.
#include "examples/saver/saver_command.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

// Each row holds a command line and what it should parse to. That is the mode, the window number
// given with /p or /c (0 when there is none), and whether /q was seen.
struct CommandCase {
  const char* name;
  const char* arguments;
  SaverMode mode;
  std::uintptr_t window;
  bool quiet;
};

// Options match in either case and with either / or -. A number may follow after a space, after a
// colon, or joined directly to the option. The rows with window 0 show that a missing, non-numeric
// or overflowing number gives 0 rather than a failure. /q counts only together with /u.
const CommandCase kCases[] = {
    {"NoArgumentIsSettings", "", SaverMode::Settings, 0, false},
    {"BlanksOnlyIsSettings", "   ", SaverMode::Settings, 0, false},
    {"Screen", "/s", SaverMode::Screen, 0, false},
    {"ScreenCapitalAndDash", "-S", SaverMode::Screen, 0, false},
    {"PreviewWithSpace", "/p 1234", SaverMode::Preview, 1234, false},
    {"PreviewWithColon", "/P:65548", SaverMode::Preview, 65548, false},
    {"PreviewJoined", "/p42", SaverMode::Preview, 42, false},
    {"PreviewWithoutWindow", "/p", SaverMode::Preview, 0, false},
    {"PreviewWithNoNumber", "/p abc", SaverMode::Preview, 0, false},
    {"PreviewNumberTooLarge", "/p 99999999999999999999999", SaverMode::Preview, 0, false},
    {"SettingsWithOwner", "/c:5678", SaverMode::Settings, 5678, false},
    {"SettingsAlone", "/C", SaverMode::Settings, 0, false},
    {"Uninstall", "/u", SaverMode::Uninstall, 0, false},
    {"UninstallQuiet", "/u /q", SaverMode::Uninstall, 0, true},
    {"UninstallQuietCapitals", "/U  /Q", SaverMode::Uninstall, 0, true},
    {"QuietAloneIsNothing", "/q", SaverMode::Nothing, 0, false},
    {"QuietWithScreenIsIgnored", "/s /q", SaverMode::Screen, 0, false},
    {"PasswordChangeIsNothing", "/a 123", SaverMode::Nothing, 0, false},
    {"PlainWordIsNothing", "hello", SaverMode::Nothing, 0, false},
};

class SaverCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(SaverCommandLine, Parses) {
  const CommandCase& c = GetParam();
  // Each field is compared separately, so a failure names the one that differs.
  const SaverCommand command = parseSaverCommand(c.arguments);
  EXPECT_EQ(command.mode, c.mode);
  EXPECT_EQ(command.window, c.window);
  EXPECT_EQ(command.quiet, c.quiet);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SaverCommandLine, testing::ValuesIn(kCases), CaseName());

}  // namespace
