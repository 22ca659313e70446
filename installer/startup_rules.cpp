/*
 * Start-up decisions that need no window. Each function maps its arguments straight to a verdict,
 * with no state kept between calls.
 */
#include "installer/startup_rules.h"

#include "core/file_names.h"
#include "package/package_format.h"

bool isQuietSwitch(std::string_view argument) { return asciiLower(argument) == "/q"; }

// Scans every argument rather than stopping at the first match. Null entries are skipped, so an
// empty span or one holding only nulls gives false.
bool quietSwitchGiven(std::span<const char* const> arguments) {
  bool quiet = false;
  for (const char* argument : arguments) {
    if (argument != nullptr && isQuietSwitch(argument)) quiet = true;
  }
  return quiet;
}

// Any mode value not listed here gives Nothing.
Presentation presentationFor(std::uint8_t installMode) {
  switch (installMode) {
    case InstallMode::Bitmap:
    case InstallMode::Jpeg:
      return Presentation::Picture;
    case InstallMode::Movie:
    case InstallMode::MovieToo:
      return Presentation::Movie;
    default:
      return Presentation::Nothing;
  }
}

bool extractsInstallerPicture(std::uint8_t headerInstallMode) { return headerInstallMode != InstallMode::Quiet; }

// The checks go in order of precedence. A failed result wins even when the status window ran or
// the run was quiet, and the status window wins over quiet.
StartupEnding startupEnding(InstallError startupResult, bool installedWithStatusWindow, bool quiet) {
  if (startupResult != err::Success) return StartupEnding::Verdict;
  if (installedWithStatusWindow) return StartupEnding::AfterStatusWindow;
  if (quiet) return StartupEnding::Quiet;
  return StartupEnding::Ready;
}

// The switch decides, not the resulting mode: a package that is quiet by its own mode but was also
// started with /q opens no panel.
bool opensDisplayPanelAfterQuietInstall(bool quietBySwitch) { return !quietBySwitch; }
