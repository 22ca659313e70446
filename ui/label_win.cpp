#include "ui/label.h"

namespace ui {

namespace {
DWORD labelStyle(const LabelSettings& settings) {
  // SS_NOTIFY: clicks are reported to the form.
  DWORD style = SS_LEFT | SS_NOTIFY;
  if (settings.alignment == TextAlign::Center) style = SS_CENTER | SS_NOTIFY;
  if (settings.alignment == TextAlign::Right) style = SS_RIGHT | SS_NOTIFY;
  // A static control centres one line of text vertically with this style.
  if (settings.layout == TextLayout::Center) style |= SS_CENTERIMAGE;
  return style;
}
}  // namespace

TLabel::TLabel(const ControlDesc& desc, HWND parent, int id) : TControl(desc, parent) {
  createWindow(desc, "STATIC", labelStyle(desc.label), 0, id);
}

}  // namespace ui
