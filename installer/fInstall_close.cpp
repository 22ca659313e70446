// How the window stops: the cancel button, the ready state after an
// aborted run, the removal of what a run installed, and every close, which
// takes the working folder with it and ends the program.
#include "core/catalogue.h"
#include "core/messages.h"
#include "core/run_flags.h"
#include "installer/fInstall.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/rollback_run.h"
#include "ui/button.h"
#include "ui/progress_bar.h"

void TInstallerForm::cancelBtnClick() {
  RunFlags& flags = runFlags();
  if (!flags.installing) {
    closeAndTerminate();
    return;
  }
  // Inside the run's own message handling: the run stops at its next test.
  flags.cancelRequested = true;
  showStatus(catalogueText(Text::AbortedCleaningUp));
  progressBar().setPosition(0);
  ui::application().processMessages();
  pause();
  pause();
}

void TInstallerForm::resetFormAfterAbort() {
  if (installMode == InstallMode::Quiet) return;
  progressBar().setPosition(0);
  showStatus("");
  button("cancelBtn").setEnabled(true);
  ui::application().processMessages();
  button("installBtn").setEnabled(true);
}

// The run's record undone, newest change first: what it wrote goes, the
// earlier copy of the saver, system.ini's setting, the screen-saver switch
// and the uninstall key are as they were. Nothing is removed that the run
// did not put there.
void TInstallerForm::removeInstalledFiles() { reportNotRestored(undoRun()); }

void reportNotRestored(const std::vector<NotRestoredItem>& items) {
  if (items.empty()) return;
  showMessage(composeNotRestored(items), DialogKind::Error, DialogButtons::Abort);
}

bool TInstallerForm::FormCloseQuery() { return !runFlags().installing; }

// Every way out ends here once: the buttons, the close box, the start-up's
// endings, and the program's own end (closeForExit).
void TInstallerForm::FormClose() {
  if (formClosed_) return;
  formClosed_ = true;
  if (installMode != InstallMode::Quiet) closeMovie();
  if (!tempFolder().empty()) removeWorkingFolder(tempFolder());
  ui::application().terminate();
}

void TInstallerForm::closeAndTerminate() {
  close();
  ui::application().terminate();
}

void TInstallerForm::closeForExit() {
  if (hasWindow()) FormClose();
}
