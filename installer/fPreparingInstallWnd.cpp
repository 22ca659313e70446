/*
 * A small bordered window with one label filling it, centred in both directions. It is created
 * visible but at the off-screen position, and the start-up moves it on or off screen and changes
 * its text. setMessage and centerOnScreen pump pending messages, so each change is painted before
 * the caller goes on with its work.
 */
#include "installer/fPreparingInstallWnd.h"

#include "core/catalogue.h"
#include "ui/application.h"
#include "ui/label.h"

// The program entry sets this around the window's lifetime and clears it again. The installer form
// reaches the window through it.
TpreparingInstallWnd* preparingInstallWnd = nullptr;

namespace {
// The value used for both coordinates: the window stays created and visible but out of sight.
const int kOffScreen = -3000;

constexpr ui::FormDesc kForm = ui::form("preparingInstallWnd", {kOffScreen, kOffScreen, 264, 91})
                                   .clientSized()
                                   .bordered(ui::BorderStyle::Single, ui::SystemMenu)
                                   .coloured(ui::SystemColour::ButtonFace)
                                   .visibleFromCreation();

constexpr ui::ControlDesc kControls[] = {
    ui::control(ui::ControlKind::Label, "Label1", {0, 0, 264, 91})
        .aligned(ui::Align::Client)
        .coloured(ui::SystemColour::ButtonFace)
        .textPlaced(ui::TextAlign::Center, ui::TextLayout::Center),
};
}  // namespace

TpreparingInstallWnd::TpreparingInstallWnd() : TForm(kForm, kControls) {}

void TpreparingInstallWnd::formCreate() {
  setMessage(catalogueText(Text::PreparingInstallation));
}

void TpreparingInstallWnd::setMessage(const std::string& text) {
  control<ui::TLabel>("Label1").setCaption(text);
  // Pumping messages here lets the new text paint at once, even though the caller keeps the thread
  // busy afterwards.
  ui::application().processMessages();
}

void TpreparingInstallWnd::moveOffScreen() {
  setPosition(kOffScreen, kOffScreen);
}

void TpreparingInstallWnd::centerOnScreen() {
  // Integer division truncates toward zero, also for a window wider than
  // the screen.
  setPosition((GetSystemMetrics(SM_CXSCREEN) - width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - height()) / 2);
  ui::application().processMessages();
}
