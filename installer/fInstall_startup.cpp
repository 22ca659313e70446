// The start-up: FormCreate and initializeInstaller, the steps that run while
// the window is being made. Each step after the third runs only while the
// start-up's result is still 0.
#include "core/catalogue.h"
#include "core/log_file.h"
#include "core/run_flags.h"
#include "installer/command_line.h"
#include "installer/fInstall.h"
#include "installer/fPreparingInstallWnd.h"
#include "installer/startup_rules.h"
#include "package/entry_extraction.h"
#include "package/package_reader.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/rollback_run.h"
#include "ui/progress_bar.h"
#include "ui/screen_cursor.h"

void TInstallerForm::FormCreate() {
  setBorderStyle(ui::BorderStyle::Single);
  setInstallerFeedback(this);
  initializeInstaller();
}

void TInstallerForm::initializeInstaller() {
  Startup s;
  const PackageHeader& header = packageState().packageDirectory.header;
  const ui::Cursor savedCursor = ui::screenCursor();
  ui::setScreenCursor(ui::Cursor::HourGlass);
  ui::application().processMessages();
  resetStartup(s);
  s.result = prepareFolders();
  if (s.ok()) setInstallerPaths();
  if (s.ok()) s.result = copyInstallerToTemp();
  if (s.ok()) s.result = readPackageDirectory();
  if (s.ok()) readModeAndCommandLine(s);
  if (s.ok()) setSaverPaths();
  if (s.ok()) finishInterruptedRun();
  if (s.ok()) extractReadMeWhenCarried(s);
  if (s.ok()) detectFlashPlayer(s);
  if (s.ok()) s.result = requireFlashVersion();
  if (s.ok()) s.result = verifyWindowsForPlayerInstaller();
  if (s.ok()) s.result = extractFlashInstallerWhenCarried();
  if (s.ok()) decideFlashPlayerUpdate(s);
  if (s.ok()) runFlashInstallerWhenNeeded(s);
  if (s.ok() && !s.quiet) captionAndTitle();
  if (s.ok() && !s.quiet) s.result = layOutWindow();
  if (s.ok() && extractsInstallerPicture(header.installMode)) s.result = extractInstallerPicture();
  if (s.ok() && !s.quiet) present(s);
  if (s.ok() && !s.quiet && !s.installedWithStatusWindow) placeWindow();
  if (s.ok() && s.quiet) installQuietly();
  ui::setScreenCursor(savedCursor);
  endStartup(s);
}

void TInstallerForm::resetStartup(Startup& s) {
  runFlags() = RunFlags{};
  showLicense = false;
  hasReadMe = false;
  runFlashInstaller = false;
  oldFlashControlLocked = false;
  s = Startup{};
  // Known before the package is read: a start-up that fails on its folders
  // or its package is still quiet when "/q" was given.
  s.quietBySwitch = quietSwitchGiven(programArguments());
}

void TInstallerForm::readModeAndCommandLine(Startup& s) {
  installMode = packageState().packageDirectory.header.installMode;
  if (quietSwitchGiven(programArguments())) {
    installMode = InstallMode::Quiet;
    s.quietBySwitch = true;
  }
  s.quiet = installMode == InstallMode::Quiet;
  logFile("installMode", installMode);
  if (s.quiet) {
    preparingInstallWnd->moveOffScreen();
  } else {
    preparingInstallWnd->centerOnScreen();
  }
}

void TInstallerForm::extractReadMeWhenCarried(Startup& s) {
  hasReadMe = packageState().packageDirectory.header.hasReadMe != 0;
  if (hasReadMe) s.result = extractReadMe();
}

// A run of this saver that was ended by force (or by a power loss) left its
// journal: its changes are put back before anything else happens, so that
// the earlier copy it had moved aside is where it was.
void TInstallerForm::finishInterruptedRun() { reportNotRestored(recoverInterruptedRun(packageState().saverName)); }

void TInstallerForm::captionAndTitle() {
  setInstallCaption(packageState().saverName);
  ui::application().setTitle(caption());
}

// The window state is always normal in our forms; the window goes on
// screen centred, at its laid-out size.
void TInstallerForm::placeWindow() {
  preparingInstallWnd->moveOffScreen();
  progressBar().setMax(10);
  sizeForm();
  setPosition((GetSystemMetrics(SM_CXSCREEN) - width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - height()) / 2);
}
