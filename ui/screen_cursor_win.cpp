#include "ui/screen_cursor.h"

#include <windows.h>

namespace ui {

namespace {
Cursor current = Cursor::Default;

// Whether the mouse is over a window that this thread made.
bool mouseOverOurWindow() {
  POINT at{};
  if (!GetCursorPos(&at)) return false;
  HWND under = WindowFromPoint(at);
  return under != nullptr && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}
}  // namespace

Cursor screenCursor() { return current; }

void setScreenCursor(Cursor cursor) {
  current = cursor;
  if (!mouseOverOurWindow()) return;
  // Back to Default: the window under the mouse picks its own again.
  if (!showScreenCursor()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

bool showScreenCursor() {
  if (current == Cursor::Default) return false;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  return true;
}

}  // namespace ui
