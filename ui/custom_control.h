#pragma once
// A control with a window of our own class: it paints itself and sees its
// messages, and passes its children's notifications on to the form. Panels
// and images are made this way, and so is a control kind made outside this
// layer (derive, call createCustomWindow from the constructor, override
// handleMessage for WM_SIZE and the like).
#include "ui/control.h"

namespace ui {

class TCustomControl : public TControl {
 public:
  TCustomControl(const ControlDesc& desc, HWND parent) : TControl(desc, parent) {}

 protected:
  void createCustomWindow(const ControlDesc& desc, DWORD style, DWORD exStyle, int id);

  // Messages of the window before the defaults; return true when the
  // message was handled and result is set. Size changes reach the form (so
  // that controls inside follow) before they come here.
  virtual bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Paints the whole client area; the default fills it with the colour.
  virtual void paint(HDC dc, const RECT& client);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace ui
