#include "ui/progress_bar.h"

#include <commctrl.h>

#include "core/system_library.h"

namespace ui {

namespace {
// Only the messages of the first common controls library (Windows 95, NT
// 4.0): the 16-bit range, no reading of the range or position back.
bool commonControlsReady() {
  // Loaded once and never freed: the control's window class lives in the
  // library, and progress bars may outlive any owner of it.
  static HMODULE library = nullptr;
  if (library != nullptr) return true;
  library = core::loadSystemLibrary("comctl32.dll");
  using InitCommonControlsFunction = void(WINAPI*)();
  if (auto init = core::entry<InitCommonControlsFunction>(library, "InitCommonControls")) init();
  return library != nullptr;
}
}  // namespace

TProgressBar::TProgressBar(const ControlDesc& desc, HWND parent, int id)
    : TControl(desc, parent), min_(desc.progress.min), max_(desc.progress.max), step_(desc.progress.step) {
  if (!commonControlsReady()) return;
  createWindow(desc, PROGRESS_CLASSA, 0, 0, id);
  setRange(min_, max_);
  setStep(step_);
  setPosition(desc.progress.position);
}

void TProgressBar::setRange(int min, int max) {
  min_ = min;
  max_ = max;
  SendMessageA(handle(), PBM_SETRANGE, 0, MAKELPARAM(min, max));
}

int TProgressBar::position() const {
  // A move by nothing answers the position.
  return static_cast<int>(SendMessageA(handle(), PBM_DELTAPOS, 0, 0));
}

void TProgressBar::setPosition(int position) { SendMessageA(handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0); }

void TProgressBar::setStep(int step) {
  step_ = step;
  SendMessageA(handle(), PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void TProgressBar::stepIt() { SendMessageA(handle(), PBM_STEPIT, 0, 0); }

}  // namespace ui
