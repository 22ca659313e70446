// The command line split as the C runtime splits it for argv: the installer
// has no C runtime of its own, and "/q" must be found where a user (or a
// shortcut, or a download manager) puts it.
#include "installer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> arguments;
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheArgumentsTheRuntimeWould) {
  EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().arguments);
}

const SplitCase kCases[] = {
    {"ProgramOnly", "setup.exe", {"setup.exe"}},
    {"QuotedProgramWithBlanks", R"("C:\My Files\Saver Setup.exe" /q)", {R"(C:\My Files\Saver Setup.exe)", "/q"}},
    {"ProgramKeepsItsBackslashesBeforeAQuote", R"("C:\dir\\"x y)", {R"(C:\dir\\x)", "y"}},
    {"BlanksAndTabsSeparate", "setup.exe  \t/Q   -x\t", {"setup.exe", "/Q", "-x"}},
    {"EmptyLine", "", {""}},
    {"QuotedPartJoinsBlanks", R"(p "a b" c"d e"f)", {"p", "a b", "cd ef"}},
    {"EmptyQuotedArgument", R"(p "" x)", {"p", "", "x"}},
    {"EvenBackslashesBeforeAQuoteHalveAndQuote", R"(p a\\"b c")", {"p", R"(a\b c)"}},
    {"OddBackslashesBeforeAQuoteGiveALiteralQuote", R"(p a\"b)", {"p", R"(a"b)"}},
    {"BackslashesElsewhereStay", R"(p C:\dir\ x\\y)", {"p", R"(C:\dir\)", R"(x\\y)"}},
    {"DoubledQuoteInsideQuotesIsALiteralQuote", R"(p "a""b" c)", {"p", R"(a"b)", "c"}},
    {"UnclosedQuoteRunsToTheEnd", R"(p "a b)", {"p", "a b"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineSplit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& c) { return std::string(c.param.name); });

}  // namespace
