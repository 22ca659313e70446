/*
 * Sets a system timer on the form's top-level window, keyed by the control's id, so the ticks
 * arrive as that window's timer messages. The destructor turns it off.
 */
#include "ui/timer.h"

namespace ui {

TTimer::TTimer(const ControlDesc& desc, HWND parent, int id)
    : TControl(desc, parent), form_(topLevelOf(parent)), id_(id), interval_(desc.timer.interval) {
  setEnabled(desc.enabled);
}

TTimer::~TTimer() { setEnabled(false); }

void TTimer::setEnabled(bool enabled) {
  // Repeated calls with the same state make no second SetTimer or KillTimer.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    SetTimer(form_, static_cast<UINT_PTR>(id_), interval_, nullptr);
  } else {
    KillTimer(form_, static_cast<UINT_PTR>(id_));
  }
}

// While disabled, the new interval is only stored and takes effect when the timer is next enabled.
void TTimer::setInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  // Setting a running timer again starts its new interval.
  if (enabled_) SetTimer(form_, static_cast<UINT_PTR>(id_), interval_, nullptr);
}

}  // namespace ui
