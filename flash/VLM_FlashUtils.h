#pragma once
// The installed Flash Player on this machine: where its control is
// registered and which version that file has, a probe that creates the
// control to ask it, the Windows version the carried player installer must
// run on, the old control files an update removes, and starting the carried
// installer and waiting for it. flash_player_decision.h judges the facts.
//
// Calling order in the start-up:
//   detectFlashPlayer(kStartupProbeAttempts, detected)
//   requiredFlashVersion(header.flashVersionIndex, required)
//   verifyFlashAXInstallerCanRunOnThisMachine(required.major)
//   (extract the carried installer when the package carries one)
//   decideFlashPlayerUpdate(...), then as FlashPlayerDecision says:
//   removeOldFlashControlFiles, launchFlashInstallerAndWait(name, owner)
// The movie panel probes with kPanelProbeAttempts before it plays.
//
// One GUI thread. The probe pauses without handling messages.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/install_error.h"
#include "core/win_owners.h"
#include "flash/flash_player_decision.h"

inline constexpr int kStartupProbeAttempts = 20;
inline constexpr int kPanelProbeAttempts = 1000;
// The pause before every attempt to create the control.
inline constexpr std::uint32_t kProbePauseMs = 500;
// How long the start-up waits for a launched player installer to end: a
// real one needs seconds to a minute or two on a slow machine; the wait
// ends as soon as the process does, so the bound only stops an installer
// that never ends (one waiting for an answer nobody can see) from keeping
// the user for ever.
inline constexpr std::uint32_t kFlashInstallerWaitMs = 5 * 60 * 1000;

// The default value of the player class's InprocServer32 key below
// HKEY_CLASSES_ROOT, opened with full access: 0, or err::PlayerRequired with
// `path` empty when the key cannot be opened (missing, or refused to a
// restricted account) or the value is missing, empty or not a string.
InstallError getFlashControlPath(std::string& path);

// The registered control file's major version and revision from its version
// resource; both 0 when there is no path, no file or no readable version.
void getFlashPlugInVersionInfoFromFileProperties(std::int32_t& major, std::int32_t& revision);

// Creates the player control (not placed in a window) to ask it
// FlashVersion, and keeps the major version it learnt: the first success is
// never asked again. The process has one (flashControlProbe); tests make
// their own with a pause that does not sleep.
class FlashControlProbe {
 public:
  using Pause = void (*)(std::uint32_t milliseconds);
  // Sleeps: no message is handled during the pause.
  static void sleepPause(std::uint32_t milliseconds);

  explicit FlashControlProbe(Pause pause = &FlashControlProbe::sleepPause) : pause_(pause) {}

  // -1 until a probe succeeded, then the major version it read.
  std::int32_t cachedFlashMajor() const { return cachedFlashMajor_; }

  // With a cached major version: found, that major, 0, and nothing else.
  // Otherwise up to `attempts` times: pause, create the control, ask
  // FlashVersion (major = its high 16 bits). Ends after the first attempt
  // that created a control, whether or not it answered. 0 and found when it
  // answered; err::PlayerRequired otherwise, with found false and major -1.
  InstallError probeFlashControl(int attempts, bool& found, std::int32_t& major);

  // The registered file's version first; only when that gives no major
  // version, the probe with `attempts` (the cached major when there is one),
  // which leaves the revision as the file gave it. found = major > 0.
  void detectFlashPlayer(int attempts, DetectedFlashPlayer& player);

 private:
  InstallError attemptCreation(int attempts);

  Pause pause_;
  std::int32_t cachedFlashMajor_ = -1;
};

// The process's probe, pausing 500 ms by sleeping, and the design's names
// over it.
FlashControlProbe& flashControlProbe();
std::int32_t cachedFlashMajor();
InstallError probeFlashControl(int attempts, bool& found, std::int32_t& major);
void detectFlashPlayer(int attempts, DetectedFlashPlayer& player);

// The code of windowsVersionCodeOf for the running system (-1 when the
// version query fails).
std::int32_t getWindowsVersionCode();
// flashInstallerCanRunOn for the running system: 0 or err::NotForWindowsNT.
InstallError verifyFlashAXInstallerCanRunOnThisMachine(std::int32_t requiredFlashMajor);

// The player's control files below the system folder.
inline constexpr const char* kOldFlashControlFiles[] = {"Macromed\\Flash\\Flash.ocx", "Macromed\\Flash\\swflash.ocx"};

// Removes both control files below the system folder, each with up to 100
// attempts (attributes cleared on the way). True when one of them existed
// and stays; both are always tried.
bool removeOldFlashControlFiles();
// The same below `folder` (ending with a backslash).
bool removeOldFlashControlFilesIn(const std::string& folder);

// Starts tempFolder() + name through the shell's default action with "/Q",
// its window hidden and `owner` (the application's window) as its owner,
// then brings the application to the front. 0 when started;
// err::PlayerInstallerMissing when the file is not there (the shell is not
// asked); the shell's own code from 1 to 32 (2 file not found, 31 no
// program for the file type); err::OutOfMemory when the shell answered 0.
// `process` receives the started process when the shell gives one.
InstallError launchFlashInstaller(const std::string& name, HWND owner, core::UniqueKernelHandle* process = nullptr);

// Waits up to `boundMs` for the process to end, handling only the messages
// other threads send to this one (so that an installer that broadcasts does
// not wait for us in turn), no input and no painting. True when it ended.
bool waitForFlashInstaller(HANDLE process, std::uint32_t boundMs);

// The body of the installer window's installFlashPlayer: launchFlashInstaller
// (whose failure is returned as it is), then the wait for the installer
// process (kFlashInstallerWaitMs at most), then detectFlashPlayer with
// kStartupProbeAttempts, whose findings are dropped: it only waits until the
// new control can be created and fills the probe's cache for the movie
// panel. 0 once launched.
InstallError launchFlashInstallerAndWait(const std::string& name, HWND owner);
