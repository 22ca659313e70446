// The installer window's form resource: the window, its controls in the
// order they are made, and the handlers their events run.
#include "flash/flash_panel.h"
#include "installer/fInstall.h"
#include "installer/window_layout.h"
#include "ui/button.h"
#include "ui/progress_bar.h"

TInstallerForm* InstallerForm = nullptr;

namespace {
constexpr int kOffScreen = -3000;
constexpr std::uint8_t kTopRight = ui::AnchorTop | ui::AnchorRight;
constexpr std::uint8_t kLeftTopRight = ui::AnchorLeft | ui::AnchorTop | ui::AnchorRight;

// The border becomes single in FormCreate and resizable again in the
// licence layout.
constexpr ui::FormDesc kForm = ui::form("InstallerForm", {kOffScreen, kOffScreen, 352, 370})
                                   .bordered(ui::BorderStyle::Sizeable, ui::SystemMenu)
                                   .onTop()
                                   .coloured(ui::SystemColour::ButtonFace)
                                   .visibleFromCreation();

// labFile and installbutn are never shown; the form resource gives them no
// place of their own, so they sit where the status line and the install
// button are.
constexpr ui::ControlDesc kControls[] = {
    ui::control(ui::ControlKind::Panel, "contentPanel", {0, -1, 352, 152})
        .bevelled(ui::Bevel::Lowered)
        .anchored(kLeftTopRight),
    ui::control(ui::ControlKind::Image, "bmpPanel", {1, 1, 350, 150})
        .in("contentPanel")
        .picture({.center = true, .stretch = true}),
    // White, filling the content panel: also the empty area of a package
    // that shows neither picture nor movie.
    flash::moviePanel("moviePanel1", {1, 1, 350, 150}).in("contentPanel"),
    ui::control(ui::ControlKind::Panel, "buttonPanel", {-8, 279, 350, 63}).bevelled(ui::Bevel::None),
    ui::control(ui::ControlKind::Label, "labFile", {2, 3, 360, 13}).in("buttonPanel").hidden(),
    ui::control(ui::ControlKind::Label, "labCopying", {2, 3, 360, 13}).in("buttonPanel").hidden(),
    ui::control(ui::ControlKind::Label, "installbutn", {182, 36, 80, 25}).in("buttonPanel").hidden().disabled(),
    ui::control(ui::ControlKind::ProgressBar, "progressBar", {1, 20, 347, 11})
        .in("buttonPanel")
        .anchored(kLeftTopRight)
        .range({.min = 0, .max = 100, .position = 0, .step = 1}),
    ui::control(ui::ControlKind::Button, "installBtn", {182, 36, 80, 25})
        .in("buttonPanel")
        .anchored(kTopRight)
        .withCaption("&Install"),
    ui::control(ui::ControlKind::Button, "doneBtn", {268, 36, 80, 25}).in("buttonPanel").anchored(kTopRight).hidden(),
    ui::control(ui::ControlKind::Button, "cancelBtn", {268, 36, 80, 25})
        .in("buttonPanel")
        .anchored(kTopRight)
        .withCaption("Cancel"),
    ui::control(ui::ControlKind::Memo, "licenseScrollBox", {-8, 150, 350, 105})
        .constrained({.minWidth = 0, .minHeight = kLicenseTextHeight})
        .text({.readOnly = true, .scrollBars = ui::ScrollBars::Vertical}),
    ui::control(ui::ControlKind::Timer, "pauseTimer", {0, 0, 0, 0}).disabled().every(100),
};

constexpr ui::EventRow<TInstallerForm> kEvents[] = {
    ui::onClick("installbutn", &TInstallerForm::installButnClick),
    ui::onClick("installBtn", &TInstallerForm::installBtnClick),
    ui::onClick("doneBtn", &TInstallerForm::doneBtnClick),
    ui::onClick("cancelBtn", &TInstallerForm::cancelBtnClick),
    ui::onTimer("pauseTimer", &TInstallerForm::pauseTimerTimer),
};
}  // namespace

// ApplicationEvents1: the hook sees every message the application takes
// from its queue for as long as the window lives.
TInstallerForm::TInstallerForm() : TForm(kForm, kControls, kEvents) { ui::application().setMessageHook(this); }

TInstallerForm::~TInstallerForm() {
  ui::application().setMessageHook(nullptr);
  setInstallerFeedback(nullptr);
}

ui::TButton& TInstallerForm::button(const char* name) const { return control<ui::TButton>(name); }

ui::TProgressBar& TInstallerForm::progressBar() const { return control<ui::TProgressBar>("progressBar"); }
