// What the start-up ends with: the picture or movie in the content area,
// the installations it runs itself (quiet, or in the preparing window when
// the movie cannot play), and its four endings.
#include "core/catalogue.h"
#include "core/messages.h"
#include "installer/fInstall.h"
#include "installer/fPreparingInstallWnd.h"
#include "installer/startup_rules.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/display_panel.h"
#include "ui/image.h"
#include "ui/panel.h"

namespace {
std::string installerPicturePath() {
  return tempFolder() + entryNameOf(packageState().packageDirectory.entries[Slot::Picture]);
}
}  // namespace

void TInstallerForm::present(Startup& s) {
  switch (presentationFor(installMode)) {
    case Presentation::Picture:
      presentPicture();
      return;
    case Presentation::Movie:
      presentMovie(s);
      return;
    case Presentation::Nothing:
      return;
  }
}

// A picture that cannot be shown is no failure: the message, an empty
// content area, and the installation stays possible.
void TInstallerForm::presentPicture() {
  findControl("moviePanel1")->setVisible(false);
  auto& picture = control<ui::TImage>("bmpPanel");
  if (picture.loadPicture(installerPicturePath().c_str()) != ui::PictureError::None) {
    showMessage("CorruptFile: ", DialogKind::Error, DialogButtons::Abort);
  }
  picture.setVisible(true);
  picture.bringToFront();
}

// A movie that cannot be played is no failure either: the installation
// runs at once, shown in the preparing window, and its result counts. A
// player that fails while the movie starts is a failed start-up.
void TInstallerForm::presentMovie(Startup& s) {
  s.result = playMovie(installerPicturePath());
  if (s.result == err::MovieStartFailed) return;
  if (s.ok()) {
    ui::application().bringToFront();
    ui::application().processMessages();
    if (ui::application().active()) focusMovie();
    return;
  }
  s.result = installWithStatusWindow();
  s.installedWithStatusWindow = true;
  ui::application().processMessages();
}

InstallError TInstallerForm::installWithStatusWindow() {
  const std::uint8_t savedMode = installMode;
  installMode = InstallMode::Quiet;
  preparingInstallWnd->setCaption(caption());
  preparingInstallWnd->setMessage(catalogueText(Text::InstallingScreenSaver));
  const InstallError result = installScreenSaver();
  preparingInstallWnd->setMessage(composePreparingOutcome(result));
  installMode = savedMode;
  return result;
}

// The result reaches the system as the exit code, a negative code as its
// 32-bit two's complement.
void TInstallerForm::installQuietly() { exitCode_ = installScreenSaver(); }

void TInstallerForm::endStartup(const Startup& s) {
  switch (startupEnding(s.result, s.installedWithStatusWindow, s.quiet)) {
    case StartupEnding::Verdict:
      // Unattended, the exit code is all a caller learns: a quiet start-up
      // that never reached its installation must not exit with 0, also when
      // it failed before the package's own mode was read.
      if (s.quiet || s.quietBySwitch) exitCode_ = s.result;
      showStartupVerdict(s.result);
      closeAndTerminate();
      return;
    case StartupEnding::AfterStatusWindow:
      offerDisplayControlPanel();
      closeAndTerminate();
      return;
    case StartupEnding::Quiet:
      if (opensDisplayPanelAfterQuietInstall(s.quietBySwitch)) {
        openDisplayControlPanelBusy(packageState().packageDirectory.header.offerDisplayPanel != 0);
      }
      closeAndTerminate();
      return;
    case StartupEnding::Ready:
      return;
  }
}
