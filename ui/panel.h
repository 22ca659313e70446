#pragma once
// A panel: holds controls (rows that name it with in("...")), fills itself
// with its colour and draws its bevel, a one-pixel frame inside its bounds
// (lowered: shadow at the top and left, highlight at the bottom and right).
// Its children's notifications (clicks, colours) reach the form.
#include "ui/custom_control.h"

namespace ui {

class TPanel : public TCustomControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Panel;

  TPanel(const ControlDesc& desc, HWND parent, int id);

  HWND containerHandle() const override { return handle(); }
  Bevel bevel() const { return bevel_; }

 protected:
  void paint(HDC dc, const RECT& client) override;

 private:
  Bevel bevel_;
};

}  // namespace ui
