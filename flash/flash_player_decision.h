#pragma once
// What the start-up decides about the installed Flash Player, without
// touching the machine: the player versions a package may require, whether
// the installed one is outdated and what to do about it, and whether the
// carried player installer can run on the Windows version found.
// VLM_FlashUtils.h finds the facts on Windows; these functions judge them.
#include <cstdint>

#include "core/install_error.h"

// A player version as this program compares it: the file version's first
// and third numbers (7.0.19.0 is major 7, revision 19). Revision 0 means
// "not known".
struct FlashPlayerVersion {
  std::int32_t major = 0;
  std::int32_t revision = 0;
};

// What the detection found; major and revision 0 when unknown.
struct DetectedFlashPlayer {
  bool found = false;
  std::int32_t major = 0;
  std::int32_t revision = 0;
};

// The versions a package may require, by its header's flashVersionIndex.
inline constexpr std::int32_t kRequiredFlashMajor[] = {7, 8};
inline constexpr std::int32_t kRequiredFlashRevision[] = {19, 22};
static_assert(sizeof kRequiredFlashMajor == sizeof kRequiredFlashRevision);

// The row of the tables for `flashVersionIndex`: 0, or
// err::FlashVersionIndexInvalid for an index the tables do not have (a
// corrupt package), and `required` is then left as it was.
InstallError requiredFlashVersion(std::uint8_t flashVersionIndex, FlashPlayerVersion& required);

// The three cases of an update, by the names the trace uses for them.
enum class FlashUpdateCase : std::uint8_t {
  None,                // the installed player will do
  CleanInstall,        // no player found
  MajorVersionUpdate,  // installed major below the required one
  MinorVersionUpdate,  // same major, a known revision below the required one
};

// "nothing", "clean install", "major version update", "minor version update".
const char* flashUpdateCaseName(FlashUpdateCase updateCase);

// What the start-up does about the player, in this order:
//   1. when removeOldControlFiles: oldFlashControlLocked :=
//      removeOldFlashControlFiles()
//   2. startupResult := outcome(oldFlashControlLocked)
//   3. when that is 0 and runFlashInstaller: installFlashPlayer with the
//      carried installer's name (its result is not examined)
struct FlashPlayerDecision {
  FlashUpdateCase updateCase = FlashUpdateCase::None;
  // The carried installer is to run.
  bool runFlashInstaller = false;
  // The old control files are removed first. Only ever set together with
  // runFlashInstaller: a package that cannot install a player leaves the
  // one there alone.
  bool removeOldControlFiles = false;
  // err::PlayerRequired when a player is needed and the package carries
  // none; 0 otherwise.
  InstallError result = err::Success;

  // The start-up's result once the old files were dealt with: the decision's
  // own result, or err::PlayerRequired when an old control file stays locked
  // (the carried installer then does not run).
  InstallError outcome(bool oldFlashControlLocked) const;
};

// A found player is outdated when its major version is below the required
// one, or equal with a revision that is known (not 0) and below the required
// one. A higher major version is never outdated.
FlashPlayerDecision decideFlashPlayerUpdate(const DetectedFlashPlayer& installed, const FlashPlayerVersion& required,
                                            bool carriesFlashInstaller);

// Windows versions as the player installer cares about them
// (getWindowsVersionCode).
namespace windows_version {
inline constexpr std::int32_t kUnknown = -1;  // a failed query, or any other system
inline constexpr std::int32_t kWindows95 = 0;
inline constexpr std::int32_t kWindows98 = 1;
inline constexpr std::int32_t kWindows98SecondEdition = 2;
inline constexpr std::int32_t kWindowsME = 3;
inline constexpr std::int32_t kWindowsNT4 = 4;  // and older NT
inline constexpr std::int32_t kWindows2000 = 5;
inline constexpr std::int32_t kWindowsXP = 6;

// The platform ids the system reports (VER_PLATFORM_WIN32_WINDOWS and
// VER_PLATFORM_WIN32_NT).
inline constexpr std::uint32_t kPlatformWindows9x = 1;
inline constexpr std::uint32_t kPlatformNT = 2;
}  // namespace windows_version

// The code of a reported version: the 9x family 4.0, 4.10 and 4.90; 4.10
// whose service-pack text has "A" as its second character is the second
// edition; NT up to 4.x, 5.0 and 5.1. Anything else is kUnknown.
std::int32_t windowsVersionCodeOf(std::uint32_t platformId, std::uint32_t majorVersion, std::uint32_t minorVersion,
                                  const char* servicePack);

// err::NotForWindowsNT when the player installer for `requiredFlashMajor`
// (8 and later) cannot run on Windows NT 4.0 or older; 0 otherwise.
InstallError flashInstallerCanRunOn(std::int32_t windowsVersionCode, std::int32_t requiredFlashMajor);
