/*
 * Creates a multi-line EDIT control and subclasses it, so that a context menu asked for by the
 * mouse opens only after a right press on the memo itself. Loading a file reads it within
 * kMaxFileSize, converts its line ends with memoText and only then sets the text.
 */
#include "ui/memo.h"

#include <string_view>

#include "ui/file_bytes.h"
#include "ui/memo_text.h"

namespace ui {

namespace {
// The system's text box procedure, the same for every text box.
WNDPROC systemEditProc = nullptr;

DWORD memoStyle(const MemoSettings& settings) {
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT | WS_TABSTOP;
  if (settings.readOnly) style |= ES_READONLY;
  if (settings.scrollBars == ScrollBars::Vertical) style |= WS_VSCROLL;
  return style;
}
}  // namespace

TMemo::TMemo(const ControlDesc& desc, HWND parent, int id) : TControl(desc, parent) {
  createWindow(desc, "EDIT", memoStyle(desc.memo), WS_EX_CLIENTEDGE, id);
  if (handle() == nullptr) return;
  // As much text as the system's text box takes.
  SendMessageA(handle(), EM_LIMITTEXT, 0, 0);
  // windowProc passes every message it does not swallow to the procedure returned here.
  systemEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TMemo::windowProc)));
}

LRESULT CALLBACK TMemo::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* memo = static_cast<TMemo*>(TControl::fromHandle(window));
  if (memo != nullptr) {
    if (message == WM_RBUTTONDOWN) memo->rightPressed_ = true;
    // A menu asked for by the mouse (not by the keyboard, lParam -1).
    if (message == WM_CONTEXTMENU && lParam != -1) {
      const bool pressedHere = memo->rightPressed_;
      memo->rightPressed_ = false;
      // A mouse-requested menu with no recorded press is swallowed. The flag is reset at each such
      // menu, so one press opens at most one menu.
      if (!pressedHere) return 0;
    }
  }
  return CallWindowProcA(systemEditProc, window, message, wParam, lParam);
}

unsigned long TMemo::readTextFile(const char* path, std::string& text) {
  ByteBuffer file;
  if (const unsigned long error = readFileBytes(path, kMaxFileSize, file)) return error;
  text = memoText({reinterpret_cast<const char*>(file.data()), file.size()});
  return 0;
}

unsigned long TMemo::loadFromFile(const char* path) {
  std::string text;
  // On a read error the memo's text stays as it was and the error number is passed on.
  if (const unsigned long error = readTextFile(path, text)) return error;
  setText(text);
  return 0;
}

bool TMemo::readOnly() const { return (GetWindowLongA(handle(), GWL_STYLE) & ES_READONLY) != 0; }

}  // namespace ui
