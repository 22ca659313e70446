#pragma once
// TFlashPanel: the movie panel as a control of our window layer, made from a
// row of a form's table. It plays one movie in a player control it creates
// inside itself (flash_panel_logic.h does the work; this is its window).
//
// In the installer window's table, moviePanel1 fills contentPanel:
//   flash::moviePanel("moviePanel1", {1, 1, 350, 150}).in("contentPanel")
// and the form reaches it as form.control<TFlashPanel>("moviePanel1"). It
// has no events for the form's event table; the movie's FSCommand events
// are the panel's own. For the player to see its keys, the application's
// message hook passes them on (FlashPanelKeyboard).
#include <windows.h>

#include <memory>

#include "flash/flash_panel_logic.h"
#include "ui/application.h"
#include "ui/custom_control.h"
#include "ui/form_desc.h"

class TFlashPanel final : public ui::TCustomControl, public FlashPanelLogic, private FlashPanelHost {
 public:
  static constexpr ui::ControlKind kKind = ui::ControlKind::External;
  // The table's maker. The panel gets the settings of the installer
  // window's moviePanel1 (enableAllowScale on, scaleFactor 0); a form that
  // wants others sets the properties after creation.
  static std::unique_ptr<ui::TControl> make(const ui::ControlDesc& desc, const ui::ControlPlace& place);

  // Create: an opaque panel holding child windows; white, no control yet.
  TFlashPanel(const ui::ControlDesc& desc, const ui::ControlPlace& place);
  // Zero size, the temporary folder removed, then the control destroyed.
  ~TFlashPanel() override;

 protected:
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void paint(HDC dc, const RECT& client) override;

 private:
  HWND panelHandle() const override { return handle(); }
  void turnBlack() override;
  void handlePendingMessage() override;

  bool black_ = false;
};

namespace flash {

// A row for the movie panel as the installer window's form resource has
// it: client-aligned, white, no bevel.
constexpr ui::ControlDesc moviePanel(const char* name, ui::Bounds bounds) {
  return ui::externalControl(&TFlashPanel::make, name, bounds)
      .aligned(ui::Align::Client)
      .coloured(ui::SystemColour::White)
      .bevelled(ui::Bevel::None);
}

// The application's message hook for forms with a movie: keyboard messages
// for the player's window go to the player first.
class FlashPanelKeyboard final : public ui::MessageHook {
 public:
  void onMessage(MSG& message, bool& handled) override;
};

}  // namespace flash
