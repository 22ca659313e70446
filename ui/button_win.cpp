/*
 * Makes the push button a tab-stop BUTTON child window and matches accelerator keys against its
 * caption's marked letter.
 */
#include "ui/button.h"

#include "ui/accelerator.h"

namespace ui {

TButton::TButton(const ControlDesc& desc, HWND parent, int id) : TControl(desc, parent) {
  createWindow(desc, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, id);
}

bool TButton::acceptsAccelerator(char key) const { return captionHasAccelerator(text(), key); }

}  // namespace ui
