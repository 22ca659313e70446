/*
 * Implements the control base over Win32 child windows. createWindow builds the window from the
 * table row, links it back to the object through user data and a name property that fromHandle
 * checks, and records the anchor gaps. Every geometry setter goes through setBounds, which applies
 * the minimum sizes, moves the window and re-records the gaps that followParent later keeps.
 */
#include "ui/control.h"

#include "ui/control_name.h"

namespace ui {

TControl::TControl(const ControlDesc& desc, HWND parent)
    : kind_(desc.kind),
      maker_(desc.maker),
      name_(desc.name),
      parent_(parent),
      align_(desc.align),
      anchors_(desc.anchors),
      constraints_(desc.constraints),
      colour_(desc.colour) {}

TControl::~TControl() {
  if (window_) {
    // Dropping the property first makes fromHandle return nullptr, so later messages to the window
    // fall back to the defaults.
    RemovePropA(window_.get(), kControlNameProperty);
    SetWindowLongPtrA(window_.get(), GWLP_USERDATA, 0);
  }
  if (nameAtom_ != 0) GlobalDeleteAtom(nameAtom_);
}

void TControl::createWindow(const ControlDesc& desc, const char* windowClass, DWORD style, DWORD exStyle,
                            int id) {
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (desc.visible) style |= WS_VISIBLE;
  if (!desc.enabled) style |= WS_DISABLED;
  // Minimums apply at creation too: a row 10 wide with minWidth 40 is created 40 wide.
  const Bounds b = constrained(desc.bounds);
  window_.reset(CreateWindowExA(exStyle, windowClass, desc.caption, style, b.left, b.top, b.width, b.height,
                                parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr));
  // Without a window, created() reports false and the form drops the control.
  if (!window_) return;
  SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The name lets a test driver in another process find the control.
  nameAtom_ = GlobalAddAtomA(desc.name);
  if (nameAtom_ != 0) {
    SetPropA(window_.get(), kControlNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(nameAtom_)));
  }
  recordAnchors(b);
}

TControl* TControl::fromHandle(HWND window) {
  // Only windows with the name property count as ours, so foreign windows, ours before
  // createWindow sets it or after the destructor removes it, and ours whose atom failed all give
  // nullptr.
  if (window == nullptr || GetPropA(window, kControlNameProperty) == nullptr) return nullptr;
  return reinterpret_cast<TControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void TControl::setColour(SystemColour colour) {
  colour_ = colour;
  InvalidateRect(window_.get(), nullptr, TRUE);
}

Bounds TControl::bounds() const {
  RECT r{};
  GetWindowRect(window_.get(), &r);
  // The window rectangle is in screen coordinates; both corners are mapped into the parent's
  // client area.
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Bounds TControl::constrained(Bounds b) const {
  if (b.width < constraints_.minWidth) b.width = constraints_.minWidth;
  if (b.height < constraints_.minHeight) b.height = constraints_.minHeight;
  return b;
}

void TControl::place(const Bounds& b) {
  SetWindowPos(window_.get(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::recordAnchors(const Bounds& b) {
  RECT parent{};
  GetClientRect(parent_, &parent);
  // Example: client area 400 wide, left 300 and width 80 give rightGap_ 20.
  rightGap_ = parent.right - (b.left + b.width);
  bottomGap_ = parent.bottom - (b.top + b.height);
}

void TControl::setBounds(const Bounds& bounds) {
  const Bounds b = constrained(bounds);
  place(b);
  recordAnchors(b);
}

void TControl::setLeft(int left) {
  // Single-field setters start from the live bounds, so the other fields keep their current
  // values.
  Bounds b = bounds();
  b.left = left;
  setBounds(b);
}

void TControl::setTop(int top) {
  Bounds b = bounds();
  b.top = top;
  setBounds(b);
}

void TControl::setWidth(int width) {
  Bounds b = bounds();
  b.width = width;
  setBounds(b);
}

void TControl::setHeight(int height) {
  Bounds b = bounds();
  b.height = height;
  setBounds(b);
}

void TControl::followParent(int parentWidth, int parentHeight) {
  if (!window_) return;
  if (align_ == Align::Client) {
    place(constrained({0, 0, parentWidth, parentHeight}));
    return;
  }
  if ((anchors_ & (AnchorRight | AnchorBottom)) == 0) return;
  Bounds b = bounds();
  if (anchors_ & AnchorRight) {
    // Example: rightGap_ 20 and parent width 500 put the right edge at 480; anchored left too, a
    // control at left 300 becomes 180 wide, otherwise an 80-wide one moves to left 400.
    const int right = parentWidth - rightGap_;
    if (anchors_ & AnchorLeft) {
      b.width = right - b.left;
    } else {
      b.left = right - b.width;
    }
  }
  if (anchors_ & AnchorBottom) {
    const int bottom = parentHeight - bottomGap_;
    if (anchors_ & AnchorTop) {
      b.height = bottom - b.top;
    } else {
      b.top = bottom - b.height;
    }
  }
  // The gaps are not re-recorded here, so every resize measures from the gaps last set by creation
  // or setBounds.
  place(constrained(b));
}

bool TControl::visible() const {
  return (GetWindowLongA(window_.get(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::setVisible(bool visible) {
  ShowWindow(window_.get(), visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::bringToFront() {
  SetWindowPos(window_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TControl::enabled() const {
  return IsWindowEnabled(window_.get()) != FALSE;
}

void TControl::setEnabled(bool enabled) {
  EnableWindow(window_.get(), enabled ? TRUE : FALSE);
}

std::string TControl::text() const {
  const int length = GetWindowTextLengthA(window_.get());
  // One extra byte holds the terminating zero; the string is then cut to the count actually
  // copied.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int copied = GetWindowTextA(window_.get(), text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void TControl::setText(const std::string& text) {
  SetWindowTextA(window_.get(), text.c_str());
}

void TControl::setFocus() { SetFocus(window_.get()); }

bool TControl::focused() const { return window_ && GetFocus() == window_.get(); }

bool TControl::acceptsAccelerator(char) const { return false; }

HWND topLevelOf(HWND window) {
  while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) window = GetParent(window);
  return window;
}

namespace {
int systemColourIndex(SystemColour colour) {
  switch (colour) {
    case SystemColour::ButtonFace:
      return COLOR_BTNFACE;
    case SystemColour::Window:
      return COLOR_WINDOW;
    case SystemColour::WindowText:
      return COLOR_WINDOWTEXT;
    case SystemColour::White:
      break;
  }
  // White has no system colour index; -1 makes the callers use plain white.
  return -1;
}
}  // namespace

COLORREF colourValue(SystemColour colour) {
  const int index = systemColourIndex(colour);
  return index < 0 ? RGB(255, 255, 255) : GetSysColor(index);
}

HBRUSH colourBrush(SystemColour colour) {
  const int index = systemColourIndex(colour);
  return index < 0 ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : GetSysColorBrush(index);
}

}  // namespace ui
