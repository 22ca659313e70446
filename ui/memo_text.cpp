/*
 * Rewrites a file's line ends for a multi-line edit control and copies every other byte unchanged.
 */
#include "ui/memo_text.h"

namespace ui {

std::string memoText(std::string_view file) {
  std::string text;
  text.reserve(file.size() + file.size() / 16);
  for (std::size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (c == '\r') {
      // A CR followed by LF counts as one line end, so "\r\n\n" gives two line ends.
      if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace ui
