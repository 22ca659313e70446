#include "examples/saver/saver_command.h"

#include <vector>

namespace {
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The switch's letter in lower case, or 0 for a word that is no switch.
char switchLetter(std::string_view word) {
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return 0;
  const char c = word[1];
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A window handle in decimal, as the display control panel passes it; 0
// for anything else, and for a number too large for a handle.
std::uintptr_t windowNumber(std::string_view digits) {
  if (digits.empty()) return 0;
  std::uintptr_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uintptr_t>(c - '0');
    if (value > (UINTPTR_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

// The number after the switch's letter ("/p:123", "/p123"), or else the
// next word ("/p 123").
std::uintptr_t windowAfter(const std::vector<std::string_view>& words, std::size_t at) {
  std::string_view rest = words[at].substr(2);
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  if (!rest.empty()) return windowNumber(rest);
  return at + 1 < words.size() ? windowNumber(words[at + 1]) : 0;
}
}  // namespace

SaverCommand parseSaverCommand(std::string_view arguments) {
  const std::vector<std::string_view> words = wordsOf(arguments);
  SaverCommand command;
  if (words.empty()) return command;
  bool quiet = false;
  for (const std::string_view word : words) {
    if (switchLetter(word) == 'q' && word.size() == 2) quiet = true;
  }
  switch (switchLetter(words[0])) {
    case 's':
      command.mode = SaverMode::Screen;
      break;
    case 'p':
      command.mode = SaverMode::Preview;
      command.window = windowAfter(words, 0);
      break;
    case 'c':
      command.window = windowAfter(words, 0);
      break;
    case 'u':
      command.mode = SaverMode::Uninstall;
      command.quiet = quiet;
      break;
    default:
      command.mode = SaverMode::Nothing;
      break;
  }
  return command;
}
