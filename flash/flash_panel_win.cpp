#include "flash/flash_panel.h"

#include "flash/activex_host.h"

std::unique_ptr<ui::TControl> TFlashPanel::make(const ui::ControlDesc& desc, const ui::ControlPlace& place) {
  auto panel = std::make_unique<TFlashPanel>(desc, place);
  panel->enableAllowScale = true;
  panel->scaleFactor = 0;
  return panel;
}

TFlashPanel::TFlashPanel(const ui::ControlDesc& desc, const ui::ControlPlace& place)
    : TCustomControl(desc, place.parent), FlashPanelLogic(static_cast<FlashPanelHost&>(*this)) {
  // The player's window is a child: painting the panel must leave it alone.
  createCustomWindow(desc, WS_CLIPCHILDREN, 0, place.id);
}

TFlashPanel::~TFlashPanel() {
  if (handle() != nullptr) SetWindowPos(handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TFlashPanel::handleMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
  if (message == WM_SIZE) panelResized();
  return false;
}

void TFlashPanel::paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(black_ ? BLACK_BRUSH : WHITE_BRUSH)));
}

void TFlashPanel::turnBlack() {
  black_ = true;
  if (handle() != nullptr) InvalidateRect(handle(), nullptr, TRUE);
}

// One turn of the loop for what the destroyed control left queued; no wait
// for a message that may never come.
void TFlashPanel::handlePendingMessage() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) ui::application().handleMessage();
}

namespace flash {

void FlashPanelKeyboard::onMessage(MSG& message, bool& handled) {
  if (translateAcceleratorOfControls(message)) handled = true;
}

}  // namespace flash
