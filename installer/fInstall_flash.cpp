// The start-up's Flash Player steps and the movie panel's calls, one call
// each: the facts and the judgement are the player support's
// (VLM_FlashUtils, flash_player_decision.h), the window keeps the outcome.
#include "core/log_file.h"
#include "flash/VLM_FlashUtils.h"
#include "flash/flash_panel.h"
#include "installer/fInstall.h"
#include "package/entry_extraction.h"
#include "package/package_state.h"

namespace {
const PackageHeader& header() { return packageState().packageDirectory.header; }
}  // namespace

void TInstallerForm::detectFlashPlayer(Startup& s) { ::detectFlashPlayer(kStartupProbeAttempts, s.player); }

// A flashVersionIndex the table does not have is a corrupt package: its own
// code and the verdict, where the table lookup would otherwise fail.
InstallError TInstallerForm::requireFlashVersion() {
  FlashPlayerVersion required;
  const InstallError result = requiredFlashVersion(header().flashVersionIndex, required);
  requiredFlashMajor = required.major;
  requiredFlashRevision = required.revision;
  return result;
}

InstallError TInstallerForm::verifyWindowsForPlayerInstaller() {
  return verifyFlashAXInstallerCanRunOnThisMachine(requiredFlashMajor);
}

// Whether or not it will be needed.
InstallError TInstallerForm::extractFlashInstallerWhenCarried() {
  if (header().carriesFlashInstaller == 0) return err::Success;
  return extractFlashInstaller();
}

void TInstallerForm::decideFlashPlayerUpdate(Startup& s) {
  const FlashPlayerDecision decision = ::decideFlashPlayerUpdate(s.player, {requiredFlashMajor, requiredFlashRevision},
                                                                 header().carriesFlashInstaller != 0);
  runFlashInstaller = decision.runFlashInstaller;
  if (decision.removeOldControlFiles) oldFlashControlLocked = removeOldFlashControlFiles();
  s.result = decision.outcome(oldFlashControlLocked);
}

// The installer's own result is not examined: the start-up goes on.
void TInstallerForm::runFlashInstallerWhenNeeded(Startup& s) {
  if (!runFlashInstaller) return;
  if (header().carriesFlashInstaller != 0 && !oldFlashControlLocked) {
    installFlashPlayer(entryNameOf(packageState().packageDirectory.entries[Slot::FlashInstaller]));
  } else {
    s.result = err::PlayerRequired;
  }
}

InstallError TInstallerForm::installFlashPlayer(const std::string& installerName) {
  return launchFlashInstallerAndWait(installerName, ui::application().handle());
}

// A movie the panel cannot read or play gives its code (the start-up then
// installs without the window); a control that was made but failed while
// the movie started is a failure of the start-up itself.
InstallError TInstallerForm::playMovie(const std::string& path) {
  TFlashPanel& panel = control<TFlashPanel>("moviePanel1");
  const InstallError result = panel.playMovie(path);
  if (result == err::PlayerControlFailed && panel.flashControl() != nullptr) return err::MovieStartFailed;
  return result;
}

void TInstallerForm::focusMovie() { control<TFlashPanel>("moviePanel1").focusMovie(); }

void TInstallerForm::closeMovie() { control<TFlashPanel>("moviePanel1").closeMovie(); }
