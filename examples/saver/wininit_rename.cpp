/*
 * Edits WININIT.INI as plain text. lineAt cuts it at each "\n", trimmed drops blanks and the "\r",
 * and isSection recognises bracketed headers. withRenameToNul scans every [rename] section and
 * remembers where the last non-empty line ends. The entry goes in at that point, or a new section
 * is appended, unless an equal line is already there.
 */
#include "examples/saver/wininit_rename.h"

#include "core/file_names.h"

namespace {
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool isSection(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// One line of the text, without its "\n"; `next` moves past it.
std::string_view lineAt(std::string_view text, std::size_t at, std::size_t& next) {
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  next = end + 1;
  return text.substr(at, end - at);
}
}  // namespace

std::string withRenameToNul(std::string_view wininit, std::string_view shortPath) {
  const std::string entry = "NUL=" + std::string(shortPath);
  std::string text(wininit);
  // Terminates an unterminated last line, so that an appended section starts on a line of its own.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  // Where the [rename] section's last non-empty line ends, when there is one.
  bool inRename = false;
  std::size_t insertAt = std::string::npos;
  std::size_t next = 0;
  for (std::size_t at = 0; at < text.size(); at = next) {
    const std::string_view line = trimmed(lineAt(text, at, next));
    if (isSection(line)) {
      inRename = asciiLower(line) == "[rename]";
      // The header alone sets the insertion point, so an empty [rename] gets the entry right after
      // it. With several [rename] sections, the last one wins.
      if (inRename) insertAt = next;
      continue;
    }
    if (!inRename || line.empty()) continue;
    // Comparison ignores case, so "nul=C:\X~1.SCR" counts as already present for "NUL=c:\x~1.scr".
    if (asciiLower(line) == asciiLower(entry)) return text;
    insertAt = next;
  }
  if (insertAt == std::string::npos) return text + "[rename]\r\n" + entry + "\r\n";
  if (insertAt > text.size()) insertAt = text.size();
  return text.insert(insertAt, entry + "\r\n");
}
