#pragma once
// A timer: while enabled, its interval's event runs the handler that the
// form's event table names for it (onTimer). It has no window of its own;
// the form's window receives its ticks.
#include "ui/control.h"

namespace ui {

class TTimer : public TControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Timer;

  TTimer(const ControlDesc& desc, HWND parent, int id);
  ~TTimer() override;

  bool created() const override { return form_ != nullptr; }
  int id() const { return id_; }

  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override;
  unsigned interval() const { return interval_; }
  void setInterval(unsigned milliseconds);

 private:
  HWND form_;
  int id_;
  unsigned interval_;
  bool enabled_ = false;
};

}  // namespace ui
