#include "ui/custom_control.h"

#include "ui/form_messages.h"

namespace ui {

namespace {
const char* const kControlClass = "SaverControl";

void registerControlClass(WNDPROC windowProc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc{};
  // A stretched picture is drawn anew whole when the size changes.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kControlClass;
  registered = RegisterClassA(&wc) != 0;
}

// Notifications that children send to their parent window; the form is
// where they are handled.
bool isChildNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      return true;
    default:
      return false;
  }
}
}  // namespace

void TCustomControl::createCustomWindow(const ControlDesc& desc, DWORD style, DWORD exStyle, int id) {
  registerControlClass(&TCustomControl::windowProc);
  createWindow(desc, kControlClass, style, exStyle, id);
}

bool TCustomControl::handleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TCustomControl::paint(HDC dc, const RECT& client) { FillRect(dc, &client, colourBrush(colour())); }

LRESULT TCustomControl::dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = handle();
  if (isChildNotification(message)) return SendMessageA(topLevelOf(window), message, wParam, lParam);
  if (message == WM_SIZE) SendMessageA(topLevelOf(window), kAlignChildrenMessage, reinterpret_cast<WPARAM>(window), 0);
  LRESULT result = 0;
  if (handleMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ERASEBKGND:
      // paint covers everything.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client{};
      GetClientRect(window, &client);
      paint(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TCustomControl::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Until the control has taken its window (during CreateWindowEx), and
  // after it let it go, the defaults serve.
  auto* control = static_cast<TCustomControl*>(TControl::fromHandle(window));
  if (control == nullptr || control->handle() != window) return DefWindowProcA(window, message, wParam, lParam);
  return control->dispatch(message, wParam, lParam);
}

}  // namespace ui
