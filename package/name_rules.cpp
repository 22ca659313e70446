/*
 * Checks names from the smallest unit outward. characterFault judges one byte, plainNameFault one
 * component, and relativeNameFault each separator-delimited component in turn, while the path
 * functions judge only lengths. Each returns the first fault it meets, so the order of its tests
 * decides which fault a name reports.
 */
#include "package/name_rules.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsLower(std::string_view name, std::string_view lowerWord) {
  if (name.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lower(name[i]) != lowerWord[i]) return false;
  }
  return true;
}

// COM and LPT take the digits 1 to 9 and, on later systems, the
// superscripts one to three of the ANSI code page.
bool isPortNumber(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= '1' && c <= '9') || u == 0xB9 || u == 0xB2 || u == 0xB3;
}

NameFault characterFault(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20) return NameFault::ControlCharacter;
  if (isSeparator(c)) return NameFault::Separator;
  if (c == ':') return NameFault::Colon;
  switch (c) {
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return NameFault::ReservedCharacter;
    default:
      return NameFault::None;
  }
}

}  // namespace

bool isDeviceName(std::string_view name) {
  // Only the part before the first dot counts, so "nul.tar.gz" is checked as "nul".
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::string_view kFixed[] = {"con", "prn", "aux", "nul", "clock$", "conin$", "conout$"};
  for (std::string_view device : kFixed) {
    if (equalsLower(base, device)) return true;
  }
  // Exactly one port character must follow: "com1" matches, while "com10" and "com" do not.
  return base.size() == 4 && (equalsLower(base.substr(0, 3), "com") || equalsLower(base.substr(0, 3), "lpt")) &&
         isPortNumber(base[3]);
}

NameFault plainNameFault(std::string_view name) {
  if (name.empty()) return NameFault::Empty;
  for (char c : name) {
    const NameFault fault = characterFault(c);
    if (fault != NameFault::None) return fault;
  }
  // This runs after the character scan, so "..\" reports Separator, not DotsOnly.
  if (name.find_first_not_of(". ") == std::string_view::npos) return NameFault::DotsOnly;
  if (name.back() == '.' || name.back() == ' ') return NameFault::TrailingDotOrBlank;
  if (isDeviceName(name)) return NameFault::DeviceName;
  return NameFault::None;
}

NameFault relativeNameFault(std::string_view name) {
  if (name.empty()) return NameFault::Empty;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = begin;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    const NameFault fault = plainNameFault(name.substr(begin, end - begin));
    if (fault != NameFault::None) return fault;
    if (end == name.size()) return NameFault::None;
    begin = end + 1;
  }
}

NameFault joinedPathFault(std::string_view folder, std::string_view relativeName) {
  if (folder.size() + relativeName.size() > kMaxPathLength) return NameFault::TooLong;
  const NameFault own = folderPathFault(folder);
  if (own != NameFault::None) return own;
  for (std::size_t i = 0; i < relativeName.size(); ++i) {
    // A separator at index i ends a folder of folder.size() + i characters, counting the folder's
    // backslash. With a 240-character folder, i = 8 gives 248, which is over 247.
    if (isSeparator(relativeName[i]) && folder.size() + i > kMaxFolderPathLength) return NameFault::TooLong;
  }
  return NameFault::None;
}

NameFault folderPathFault(std::string_view folder) {
  // The +1 allows for the trailing backslash.
  return folder.size() > kMaxFolderPathLength + 1 ? NameFault::TooLong : NameFault::None;
}
