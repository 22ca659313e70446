/*
 * Splits a Windows command line into arguments, the program's name first. splitCommandLine reads
 * the name with programName, which only toggles quotes, then skips blanks and hands each later
 * token to argument. All three share the index `at`, so each step starts where the one before
 * stopped.
 */
#include "installer/command_line.h"

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The program's name: to the first blank outside quotes, quotes dropped.
std::string programName(std::string_view line, std::size_t& at) {
  std::string name;
  bool quoted = false;
  for (; at < line.size() && (quoted || !isBlank(line[at])); ++at) {
    if (line[at] == '"') {
      quoted = !quoted;
    } else {
      name += line[at];
    }
  }
  return name;
}

// One argument from `at` (which starts on a non-blank character).
std::string argument(std::string_view line, std::size_t& at) {
  std::string text;
  bool quoted = false;
  while (at < line.size() && (quoted || !isBlank(line[at]))) {
    std::size_t backslashes = 0;
    while (at < line.size() && line[at] == '\\') {
      ++backslashes;
      ++at;
    }
    if (at < line.size() && line[at] == '"') {
      // Backslashes are counted before a quote is judged. For example, three backslashes before a
      // quote give one backslash and a literal quote, and the quoted state stays as it was.
      text.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        text += '"';
      } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        text += '"';
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
    } else {
      text.append(backslashes, '\\');
      // After a run of backslashes, the character that follows is read on the next pass, once the
      // count is back to zero.
      if (backslashes == 0 && at < line.size()) text += line[at++];
    }
  }
  return text;
}
}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::size_t at = 0;
  // An empty line still gives one element, an empty name.
  std::vector<std::string> arguments{programName(line, at)};
  for (;;) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) break;
    arguments.push_back(argument(line, at));
  }
  return arguments;
}
