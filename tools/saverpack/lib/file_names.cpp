/*
 * Turns the installer's name rule into readable messages. nameFaultText gives the words for each
 * NameFault, and fileNameProblem applies plainNameFault to a single name. relativeNameProblem
 * first asks relativeNameFault whether the whole name fails, and only then splits it to find the
 * part to blame. printableName and quotedName render names for messages with bytes outside
 * printable ASCII escaped.
 */
#include "tools/saverpack/lib/file_names.h"

#include <cstdio>

#include "package/name_rules.h"

std::string nameFaultText(NameFault fault) {
  switch (fault) {
    // None maps to the empty string, which every caller in this document reads as "no problem".
    case NameFault::None: return "";
    case NameFault::Empty: return "the name is empty";
    case NameFault::Separator: return "it holds a path separator";
    case NameFault::Colon: return "it holds ':', which names a drive or a stream";
    case NameFault::ControlCharacter: return "it holds a control character";
    case NameFault::ReservedCharacter: return "it holds one of * ? \" < > |, which Windows does not allow in file names";
    case NameFault::DotsOnly: return "it is only dots and blanks";
    case NameFault::TrailingDotOrBlank: return "it ends with a dot or a blank, which Windows drops";
    case NameFault::DeviceName: return "it is a Windows device name";
    case NameFault::TooLong: return "the path is longer than Windows allows";
  }
  // Reached only for a value outside the listed enumerators, such as a cast integer; it yields no
  // text, just as None does.
  return "";
}

std::string fileNameProblem(std::string_view name) { return nameFaultText(plainNameFault(name)); }

namespace {
// Rooted, on a drive, or climbing with a component of dots: the name would
// leave its folder, which says more than the component's own fault.
bool leadsOutside(std::string_view name) {
  if (name.empty()) return false;
  // A leading separator, or a colon anywhere, counts as leaving the folder before any component is
  // examined.
  if (name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos) return true;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("\\/", begin);
    const std::string_view part = name.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    // A part counts as climbing only if it holds two adjacent dots and is otherwise only dots and
    // blanks, so '..' or '. ..' climbs while '.' does not.
    if (part.find("..") != std::string_view::npos && plainNameFault(part) == NameFault::DotsOnly) return true;
    if (end == std::string_view::npos) return false;
    begin = end + 1;
  }
}
}  // namespace

std::string relativeNameProblem(std::string_view name) {
  // relativeNameFault alone decides whether there is a fault; the loop below only finds the words,
  // so a name it accepts returns "" without being split.
  if (relativeNameFault(name) == NameFault::None) return "";
  if (leadsOutside(name)) return "it leads outside its folder";
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("\\/", begin);
    const std::string_view part = name.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    const std::string why = nameFaultText(plainNameFault(part));
    // The first faulty part wins, and it is named in parentheses only when the name has more than
    // one part.
    if (!why.empty()) return why + (part.size() == name.size() ? "" : " (in '" + printableName(part) + "')");
    if (end == std::string_view::npos) return "";
    begin = end + 1;
  }
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return asciiLower(a) == asciiLower(b); }

std::string printableName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below space or above '~', including every byte of a UTF-8 sequence, are written as
    // \xNN; a tab (0x09), for example, becomes \x09.
    if (c < 0x20 || c > 0x7e) {
      // The longest output is four characters plus the terminator, which fits in eight.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string quotedName(std::string_view name) {
  return "'" + printableName(name) + "'";
}
