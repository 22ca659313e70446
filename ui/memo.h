#pragma once
// A multi-line text box (word-wrapped, in the window colour), optionally
// read-only and with a vertical scroll bar, whose text may come from a file.
// Its context menu opens only for a right click that began on it: when the
// application's message hook discards the button's press, the release
// alone opens nothing.
#include <string>

#include "ui/control.h"

namespace ui {

class TMemo : public TControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Memo;
  // Larger text files are refused; the text boxes of Windows 95 hold 64 KB.
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;

  TMemo(const ControlDesc& desc, HWND parent, int id);

  // Shows the file's text, its lines ended as memoText says. 0, or the
  // system's error number (the text stays as it was).
  unsigned long loadFromFile(const char* path);

  // The file's text as loadFromFile would show it, for a caller that sets
  // it later (setText): 0, or the system's error number.
  static unsigned long readTextFile(const char* path, std::string& text);

  bool readOnly() const;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool rightPressed_ = false;
};

}  // namespace ui
