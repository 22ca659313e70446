#include "ui/form.h"

#include <cstdlib>

#include "ui/application.h"
#include "ui/control_factory.h"
#include "ui/font.h"
#include "ui/form_messages.h"
#include "ui/screen_cursor.h"
#include "ui/timer.h"

namespace ui {

namespace {
const char* const kFormClass = "SaverForm";
// Control ids follow the table order, away from the dialog ids (1 to 7).
const int kFirstControlId = 100;
// Marks a window as a form of ours and leads back to it.
const char* const kFormProperty = "SaverForm";

void registerFormClass(WNDPROC windowProc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kFormClass;
  registered = RegisterClassA(&wc) != 0;
}

DWORD formStyle(const FormDesc& desc) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (desc.border == BorderStyle::Sizeable) style |= WS_THICKFRAME;
  if (desc.borderIcons & SystemMenu) style |= WS_SYSMENU;
  if (desc.borderIcons & MinimizeBox) style |= WS_MINIMIZEBOX;
  if (desc.borderIcons & MaximizeBox) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD formExStyle(const FormDesc& desc) {
  return desc.alwaysOnTop ? WS_EX_TOPMOST : 0;
}

RECT clientRectOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

RECT windowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

InstallError lastErrorOrFailure() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<InstallError>(error) : err::GeneralFailure;
}
}  // namespace

TForm::TForm(const FormDesc& desc, std::span<const ControlDesc> controls, EventTable events)
    : desc_(desc),
      table_(controls),
      events_(events),
      constraints_(desc.constraints),
      border_(desc.border),
      colour_(desc.colour) {}

TForm::~TForm() { destroyWindow(); }

void TForm::destroyWindow() {
  // Messages sent while the windows go away must not reach a half-destroyed
  // form.
  if (window_) {
    SetWindowLongPtrA(window_.get(), GWLP_USERDATA, 0);
    RemovePropA(window_.get(), kFormProperty);
  }
  controls_.clear();
  window_.reset();
}

InstallError TForm::create(HWND owner) {
  registerFormClass(&TForm::windowProc);
  font_ = createFont(desc_.font);
  const DWORD style = formStyle(desc_);
  const DWORD exStyle = formExStyle(desc_);
  RECT outer{0, 0, desc_.bounds.width, desc_.bounds.height};
  if (desc_.clientSize) AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  // windowProc takes the handle at WM_NCCREATE, so that the messages of the
  // creation itself reach this form.
  HWND created = CreateWindowExA(exStyle, kFormClass, desc_.caption, style, desc_.bounds.left, desc_.bounds.top,
                                 outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                                 GetModuleHandleA(nullptr), this);
  if (created == nullptr) {
    const InstallError failure = lastErrorOrFailure();
    // A window that got as far as WM_NCCREATE is gone again already.
    window_.release();
    return failure;
  }
  SetPropA(created, kFormProperty, reinterpret_cast<HANDLE>(this));
  const InstallError controls = createControls();
  if (controls != err::Success) {
    destroyWindow();
    return controls;
  }
  formCreate();
  if (desc_.visible && !closed_) show();
  return err::Success;
}

// The forms were designed with pictures drawn on their container, beneath
// every control that has a window of its own: a movie panel laid over an
// empty picture must show its movie. Our image has a window, which Windows
// stacks above siblings made after it, so images go to the bottom, in
// their order.
void TForm::keepImagesBeneath() {
  for (std::size_t i = 0; i < table_.size() && i < controls_.size(); ++i) {
    if (table_[i].kind != ControlKind::Image || controls_[i]->handle() == nullptr) continue;
    SetWindowPos(controls_[i]->handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Every row of the table, or the code of the first control that could not
// be made: a form without one of its controls is not made at all.
InstallError TForm::createControls() {
  int id = kFirstControlId;
  for (const ControlDesc& row : table_) {
    HWND parent = window_.get();
    if (row.parent != nullptr) {
      const TControl* container = findControl(row.parent);
      if (container == nullptr || container->containerHandle() == nullptr) controlMissing(row.parent);
      parent = container->containerHandle();
    }
    SetLastError(0);
    std::unique_ptr<TControl> control = createControl(row, {parent, id++});
    if (!control || !control->created()) return lastErrorOrFailure();
    if (control->handle() != nullptr) {
      SendMessageA(control->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    controls_.push_back(std::move(control));
  }
  keepImagesBeneath();
  controlsCreated_ = true;
  // Client-aligned controls fill their containers now, whether or not the
  // containers' sizes change later; containers come before what they hold.
  alignControls(window_.get());
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (HWND container = controls_[i]->containerHandle()) alignControls(container);
  }
  return err::Success;
}

// A container's size change reaches the form (kAlignChildrenMessage), which
// then places the controls inside it in turn.
void TForm::alignControls(HWND container) {
  const RECT client = clientRectOf(container);
  for (const auto& control : controls_) {
    if (control->parentHandle() == container) control->followParent(client.right, client.bottom);
  }
}

void TForm::fire(const TControl& control, ControlEvent event) { events_.run(*this, control.name(), event); }

TControl* TForm::controlWithId(int id) const {
  for (const auto& control : controls_) {
    if (control->is<TTimer>() && static_cast<const TTimer&>(*control).id() == id) return control.get();
  }
  return nullptr;
}

bool TForm::dialogChar(char key) {
  for (const auto& control : controls_) {
    HWND window = control->handle();
    if (window == nullptr || !IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
    if (!control->acceptsAccelerator(key)) continue;
    fire(*control, ControlEvent::Click);
    return true;
  }
  return false;
}

TForm* TForm::fromHandle(HWND window) {
  return window == nullptr ? nullptr : static_cast<TForm*>(GetPropA(window, kFormProperty));
}

TControl* TForm::findControl(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->name() == name) return control.get();
  }
  return nullptr;
}

void TForm::controlMissing(std::string_view /*name*/) {
  // A form table and the code using it disagree: a programming error.
  std::abort();
}

int TForm::left() const { return windowRectOf(window_.get()).left; }
int TForm::top() const { return windowRectOf(window_.get()).top; }

int TForm::width() const {
  const RECT r = windowRectOf(window_.get());
  return r.right - r.left;
}

int TForm::height() const {
  const RECT r = windowRectOf(window_.get());
  return r.bottom - r.top;
}

int TForm::clientWidth() const { return clientRectOf(window_.get()).right; }
int TForm::clientHeight() const { return clientRectOf(window_.get()).bottom; }

void TForm::setLeft(int left) { setPosition(left, top()); }
void TForm::setTop(int top) { setPosition(left(), top); }

void TForm::setPosition(int left, int top) {
  SetWindowPos(window_.get(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::setWidth(int width) { setSize(width, height()); }
void TForm::setHeight(int height) { setSize(width(), height); }

void TForm::setSize(int width, int height) {
  if (width < constraints_.minWidth) width = constraints_.minWidth;
  if (height < constraints_.minHeight) height = constraints_.minHeight;
  SetWindowPos(window_.get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::setConstraints(const Constraints& constraints) {
  constraints_ = constraints;
  if (window_ && (width() < constraints.minWidth || height() < constraints.minHeight)) setSize(width(), height());
}

void TForm::keepMinimumSize(MINMAXINFO& info) const {
  if (info.ptMinTrackSize.x < constraints_.minWidth) info.ptMinTrackSize.x = constraints_.minWidth;
  if (info.ptMinTrackSize.y < constraints_.minHeight) info.ptMinTrackSize.y = constraints_.minHeight;
}

void TForm::setBorderStyle(BorderStyle border) {
  border_ = border;
  HWND window = window_.get();
  LONG style = GetWindowLongA(window, GWL_STYLE);
  if (border == BorderStyle::Sizeable) {
    style |= WS_THICKFRAME;
  } else {
    style &= ~static_cast<LONG>(WS_THICKFRAME);
  }
  SetWindowLongA(window, GWL_STYLE, style);
  // The frame is measured anew; the outer size stays.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::setColour(SystemColour colour) {
  colour_ = colour;
  InvalidateRect(window_.get(), nullptr, TRUE);
}

std::string TForm::caption() const {
  char buffer[512];
  const int n = GetWindowTextA(window_.get(), buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void TForm::setCaption(const std::string& caption) {
  SetWindowTextA(window_.get(), caption.c_str());
}

bool TForm::visible() const {
  return IsWindowVisible(window_.get()) != FALSE;
}

void TForm::show() {
  closed_ = false;
  ShowWindow(window_.get(), SW_SHOWNORMAL);
}

void TForm::hide() {
  ShowWindow(window_.get(), SW_HIDE);
}

void TForm::close() {
  if (!formCloseQuery()) return;
  closed_ = true;
  formClose();
  if (application().mainForm() == this) {
    application().terminate();
  } else {
    hide();
  }
}

bool TForm::handleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

// Labels, read-only text boxes and buttons take their background from the
// control's colour, whichever window of the form they sit in.
LRESULT TForm::controlColour(HDC dc, HWND window) {
  const TControl* control = TControl::fromHandle(window);
  const SystemColour colour = control ? control->colour() : colour_;
  SetBkColor(dc, colourValue(colour));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(colourBrush(colour));
}

LRESULT TForm::dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (handleMessage(message, wParam, lParam, result)) return result;
  HWND window = window_.get();
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r = clientRectOf(window);
      FillRect(reinterpret_cast<HDC>(wParam), &r, colourBrush(colour_));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      // BN_CLICKED and STN_CLICKED are both 0.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (const TControl* control = TControl::fromHandle(reinterpret_cast<HWND>(lParam))) {
          fire(*control, ControlEvent::Click);
        }
      }
      return 0;
    case WM_TIMER:
      if (const TControl* control = controlWithId(static_cast<int>(wParam))) fire(*control, ControlEvent::Timer);
      return 0;
    case kAlignChildrenMessage:
      alignControls(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_SETCURSOR:
      // Children ask their parents first (DefWindowProc), so the form
      // decides for everything in it.
      if (LOWORD(lParam) == HTCLIENT && showScreenCursor()) return TRUE;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
      keepMinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_SHOWWINDOW:
      if (wParam != FALSE && lParam == 0 && controlsCreated_) formShow();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SIZE:
      alignControls(window);
      if (controlsCreated_) formResize();
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TForm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* form = static_cast<TForm*>(create->lpCreateParams);
    form->window_.reset(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return form->dispatch(message, wParam, lParam);
}

}  // namespace ui
