#pragma once
// A push button. Its click, by mouse, by the space bar or by Alt and the
// letter its caption marks with "&" ("&Install": Alt+I), runs the handler
// that the form's event table names for it.
#include "ui/control.h"

namespace ui {

class TButton : public TControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Button;

  TButton(const ControlDesc& desc, HWND parent, int id);

  std::string caption() const { return text(); }
  void setCaption(const std::string& caption) { setText(caption); }

  bool acceptsAccelerator(char key) const override;
};

}  // namespace ui
