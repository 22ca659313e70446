/*
 * Judges detected facts without touching the machine. updateCaseOf sorts the installed player into
 * a case. decideFlashPlayerUpdate turns that case, together with whether the package carries an
 * installer, into flags and a result. outcome combines that result with whether an old control
 * file stayed locked. The Windows helpers map reported version numbers to codes and refuse the
 * installer for major 8 and later on NT 4.0 and older.
 */
#include "flash/flash_player_decision.h"

#include "core/log_file.h"

namespace {

FlashUpdateCase updateCaseOf(const DetectedFlashPlayer& installed, const FlashPlayerVersion& required) {
  if (!installed.found) return FlashUpdateCase::CleanInstall;
  if (installed.major < required.major) return FlashUpdateCase::MajorVersionUpdate;
  // With required 7.19: installed 6.x is a major update, 7.15 a minor update, while 7.0 (revision
  // unknown), 7.19 and 8.x need nothing.
  if (installed.major == required.major && installed.revision != 0 && installed.revision < required.revision) {
    return FlashUpdateCase::MinorVersionUpdate;
  }
  return FlashUpdateCase::None;
}

}  // namespace

InstallError requiredFlashVersion(std::uint8_t flashVersionIndex, FlashPlayerVersion& required) {
  // Dividing by the element size gives the row count, 2, so index 2 or above is rejected.
  if (flashVersionIndex >= sizeof kRequiredFlashMajor / sizeof kRequiredFlashMajor[0]) {
    return err::FlashVersionIndexInvalid;
  }
  required.major = kRequiredFlashMajor[flashVersionIndex];
  required.revision = kRequiredFlashRevision[flashVersionIndex];
  return err::Success;
}

const char* flashUpdateCaseName(FlashUpdateCase updateCase) {
  switch (updateCase) {
    case FlashUpdateCase::CleanInstall:
      return "clean install";
    case FlashUpdateCase::MajorVersionUpdate:
      return "major version update";
    case FlashUpdateCase::MinorVersionUpdate:
      return "minor version update";
    case FlashUpdateCase::None:
      break;
  }
  return "nothing";
}

InstallError FlashPlayerDecision::outcome(bool oldFlashControlLocked) const {
  if (result != err::Success) return result;
  // A locked old file spoils an otherwise good decision only when the installer was to run.
  if (runFlashInstaller && oldFlashControlLocked) return err::PlayerRequired;
  return err::Success;
}

FlashPlayerDecision decideFlashPlayerUpdate(const DetectedFlashPlayer& installed, const FlashPlayerVersion& required,
                                            bool carriesFlashInstaller) {
  FlashPlayerDecision decision;
  decision.updateCase = updateCaseOf(installed, required);
  logFile(flashUpdateCaseName(decision.updateCase));
  if (decision.updateCase == FlashUpdateCase::None) return decision;
  if (!carriesFlashInstaller) {
    // Nothing to install with: the player there, if any, stays as it is.
    decision.result = err::PlayerRequired;
    return decision;
  }
  decision.runFlashInstaller = true;
  // A clean install found no player, so there are no old files to remove.
  decision.removeOldControlFiles = decision.updateCase != FlashUpdateCase::CleanInstall;
  return decision;
}

std::int32_t windowsVersionCodeOf(std::uint32_t platformId, std::uint32_t majorVersion, std::uint32_t minorVersion,
                                  const char* servicePack) {
  using namespace windows_version;
  if (platformId == kPlatformWindows9x && majorVersion == 4) {
    if (minorVersion == 0) return kWindows95;
    if (minorVersion == 10) {
      // servicePack[1] is read only after servicePack[0] proved not to be the terminator, so a
      // one-character text is not read past its end.
      const bool secondEdition = servicePack != nullptr && servicePack[0] != '\0' && servicePack[1] == 'A';
      return secondEdition ? kWindows98SecondEdition : kWindows98;
    }
    if (minorVersion == 90) return kWindowsME;
    return kUnknown;
  }
  if (platformId == kPlatformNT) {
    // Any NT major up to 4, e.g. 3.51, counts as NT4.
    if (majorVersion <= 4) return kWindowsNT4;
    if (majorVersion == 5 && minorVersion == 0) return kWindows2000;
    if (majorVersion == 5 && minorVersion == 1) return kWindowsXP;
  }
  return kUnknown;
}

InstallError flashInstallerCanRunOn(std::int32_t windowsVersionCode, std::int32_t requiredFlashMajor) {
  // E.g. NT4 with required major 7 passes and with 8 fails; every other code passes.
  if (windowsVersionCode == windows_version::kWindowsNT4 && requiredFlashMajor >= 8) return err::NotForWindowsNT;
  return err::Success;
}
