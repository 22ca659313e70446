// The window's feedback during and after a run: status line, progress with
// its pause, the completion screen, the control-panel question, and the
// filter that discards right clicks. Silent while installMode is quiet.
#include "core/catalogue.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "installer/fInstall.h"
#include "package/package_state.h"
#include "system/display_panel.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/screen_cursor.h"
#include "ui/timer.h"

void TInstallerForm::showStatus(const std::string& text) {
  if (installMode == InstallMode::Quiet) return;
  auto& status = control<ui::TLabel>("labCopying");
  status.setVisible(true);
  status.setCaption(text);
  InvalidateRect(status.handle(), nullptr, TRUE);
  UpdateWindow(status.handle());
}

void TInstallerForm::stepProgress() {
  if (installMode == InstallMode::Quiet) return;
  progressBar().stepIt();
  pause();
}

// Nested pauses (the cancel button's own, inside a progress step's) end
// together: the inner one's tick disables the timer the outer one waits on.
void TInstallerForm::pause() {
  auto& timer = control<ui::TTimer>("pauseTimer");
  timer.setEnabled(true);
  while (timer.enabled()) ui::application().handleMessage();
  ui::application().bringToFront();
}

void TInstallerForm::pauseTimerTimer() { control<ui::TTimer>("pauseTimer").setEnabled(false); }

void TInstallerForm::setupFormForInstallationComplete(InstallError result) {
  logFile("setupFormForInstallationComplete", result);
  if (installMode == InstallMode::Quiet) return;
  if (result == err::Success) progressBar().setPosition(progressBar().max());
  pause();
  pause();
  progressBar().setPosition(0);
  const CompletionStatus status = composeCompletionStatus(result);
  showStatus(status.statusLine);
  if (result == err::Success) {
    ui::TButton& done = button("doneBtn");
    done.setVisible(true);
    done.setFocus();
    button("installBtn").setVisible(false);
    button("cancelBtn").setVisible(false);
    ui::application().processMessages();
    button("installBtn").setEnabled(false);
  }
  if (status.reportFollows) reportFileError(status.reportCode, status.reportFileText);
}

void TInstallerForm::offerDisplayControlPanel() {
  if (packageState().packageDirectory.header.offerDisplayPanel == 0) return;
  ui::application().bringToFront();
  const DialogResult answer =
      showMessage(catalogueText(Text::OpenControlPanelQuestion), DialogKind::Confirmation, DialogButtons::YesNo);
  if (answer != DialogResult::Yes) return;
  ui::application().minimize();
  openDisplayControlPanelBusy(true);
}

// The panel's own hourglass lasts only until the mouse moves over a window
// of ours; the screen cursor holds it there as well.
void openDisplayControlPanelBusy(bool offeredByPackage) {
  ui::HourGlass busy;
  openDisplayControlPanel(offeredByPackage);
}

void TInstallerForm::doneBtnClick() { closeAndTerminate(); }

// Right clicks go nowhere, in every window of the application (the movie
// and the picture included); the movie's keys go to the player first.
void TInstallerForm::ApplicationEvents1Message(MSG& message, bool& handled) {
  if (message.message == WM_RBUTTONDOWN) {
    handled = true;
    return;
  }
  movieKeys_.onMessage(message, handled);
}
