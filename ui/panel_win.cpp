/*
 * Paints a panel as the base control's fill, then draws a one-pixel bevel with DrawEdge around the
 * whole client area.
 */
#include "ui/panel.h"

namespace ui {

TPanel::TPanel(const ControlDesc& desc, HWND parent, int id) : TCustomControl(desc, parent), bevel_(desc.panel.bevel) {
  // WS_CLIPCHILDREN keeps the panel's fill from painting over its child controls.
  createCustomWindow(desc, WS_CLIPCHILDREN, 0, id);
}

void TPanel::paint(HDC dc, const RECT& client) {
  TCustomControl::paint(dc, client);
  RECT frame = client;
  switch (bevel_) {
    case Bevel::Lowered:
      DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
      break;
    case Bevel::Raised:
      DrawEdge(dc, &frame, BDR_RAISEDINNER, BF_RECT);
      break;
    case Bevel::None:
      break;
  }
}

}  // namespace ui
