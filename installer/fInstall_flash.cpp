// The start-up's Flash Player steps and the movie panel's calls, one call
// each, so that the player support (VLM_FlashUtils, TFlashPanel) plugs in
// here alone.
//
// Until the player support is in the tree: the required versions come from
// their table, the installed player counts as found and recent enough, and
// a movie cannot be played (the start-up then installs with the preparing
// window, as it does for any movie that does not play).
#include "core/log_file.h"
#include "installer/fInstall.h"
#include "package/entry_extraction.h"
#include "package/package_state.h"

namespace {
constexpr std::int32_t kRequiredMajor[] = {7, 8};
constexpr std::int32_t kRequiredRevision[] = {19, 22};
}  // namespace

void TInstallerForm::detectFlashPlayer(Startup& s) {
  s.playerFound = true;
  s.playerMajor = kRequiredMajor[1];
  s.playerRevision = kRequiredRevision[1];
}

InstallError TInstallerForm::requireFlashVersion() {
  const std::uint8_t index = packageState().packageDirectory.header.flashVersionIndex;
  if (index > 1) return err::GeneralFailure;
  requiredFlashMajor = kRequiredMajor[index];
  requiredFlashRevision = kRequiredRevision[index];
  return err::Success;
}

InstallError TInstallerForm::verifyWindowsForPlayerInstaller() { return err::Success; }

InstallError TInstallerForm::extractFlashInstallerWhenCarried() {
  if (packageState().packageDirectory.header.carriesFlashInstaller == 0) return err::Success;
  return extractFlashInstaller();
}

void TInstallerForm::decideFlashPlayerUpdate(Startup&) {}

void TInstallerForm::runFlashInstallerWhenNeeded(Startup&) {}

InstallError TInstallerForm::installFlashPlayer(const std::string& installerName) {
  logFile("installFlashPlayer", installerName.c_str());
  return err::Success;
}

InstallError TInstallerForm::playMovie(const std::string& path) {
  logFile("playMovie", path.c_str());
  return err::PlayerControlFailed;
}

void TInstallerForm::focusMovie() {}

void TInstallerForm::closeMovie() {}
