#pragma once
// A progress bar: the system's common control, between a minimum and a
// maximum (0 to 65535), advanced by its step. The common controls library
// is loaded when the first progress bar is made, from the system folder.
#include "ui/control.h"

namespace ui {

class TProgressBar : public TControl {
 public:
  static constexpr ControlKind kKind = ControlKind::ProgressBar;

  TProgressBar(const ControlDesc& desc, HWND parent, int id);

  int min() const { return min_; }
  int max() const { return max_; }
  void setRange(int min, int max);
  void setMax(int max) { setRange(min_, max); }
  int position() const;
  void setPosition(int position);
  int step() const { return step_; }
  void setStep(int step);
  // Advances the position by the step; past the maximum it starts again
  // from the minimum, as the system's control does.
  void stepIt();

 private:
  int min_;
  int max_;
  int step_;
};

}  // namespace ui
