/*
 * Finds the installed player in two ways. First the control file named by the class's
 * InprocServer32 registry value, with that file's version resource. Failing that, a probe creates
 * the control unplaced and asks its FlashVersion. The major version learnt by the probe is kept in
 * the process's single FlashControlProbe, so later detections and the movie panel reuse it without
 * creating the control again. The file also maps the running Windows version to an installer check
 * and deletes old control files below the system folder.
 */
#include "flash/VLM_FlashUtils.h"

#include "core/file_names.h"
#include "core/log_file.h"
#include "flash/activex_host.h"
#include "flash/player_control.h"
#include "system/VLM_FileUtils.h"

namespace {

constexpr int kControlFileRemovals = 100;

std::string serverKeyName() { return std::string("CLSID\\") + flash::kPlayerClassIdText + "\\InprocServer32"; }

// The key's default value when it is a string (as stored: an expandable
// string is not expanded); empty otherwise.
std::string defaultStringValue(HKEY key) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query only learns the type and the byte size needed.
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return {};
  std::string value(size, '\0');
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS) {
    return {};
  }
  // The second query may report fewer bytes than the first.
  value.resize(size < value.size() ? size : value.size());
  // Stored with or without its terminator.
  const std::size_t end = value.find('\0');
  if (end != std::string::npos) value.resize(end);
  return value;
}

// One creation of the control and its answer; false when either failed.
bool askFlashVersion(std::int32_t& major, bool& created) {
  flash::AxControl control;
  created = SUCCEEDED(control.createUnplaced(flash::kPlayerClassId));
  if (!created) return false;
  flash::AxValue version;
  long value = 0;
  if (FAILED(control.call(flash::kFlashVersionMethod, {}, &version)) || !version.toLong(value)) return false;
  // The cast to unsigned makes the shift fill with zeros: 0x000A0000 gives major 10.
  major = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> 16);
  return true;
}

}  // namespace

InstallError getFlashControlPath(std::string& path) {
  path.clear();
  core::UniqueRegKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, serverKeyName().c_str(), 0, KEY_ALL_ACCESS, key.put()) == ERROR_SUCCESS) {
    path = defaultStringValue(key.get());
  }
  // An empty string value counts as missing, like a key that could not be opened.
  return path.empty() ? err::PlayerRequired : err::Success;
}

void getFlashPlugInVersionInfoFromFileProperties(std::int32_t& major, std::int32_t& revision) {
  major = 0;
  revision = 0;
  std::string path;
  // A registration whose file is gone leaves both outputs at 0, which makes detectFlashPlayer fall
  // back to the probe.
  if (getFlashControlPath(path) != err::Success || !fileExists(path)) return;
  readFileVersion(path, major, revision);
}

// --- The probe ------------------------------------------------------------------

void FlashControlProbe::sleepPause(std::uint32_t milliseconds) { Sleep(milliseconds); }

InstallError FlashControlProbe::attemptCreation(int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // The pause comes before every attempt, the first included: 20 failing attempts take at least
    // 10 s, and kPanelProbeAttempts at least 500 s.
    pause_(kProbePauseMs);
    std::int32_t major = 0;
    bool created = false;
    if (askFlashVersion(major, created)) {
      cachedFlashMajor_ = major;
      return err::Success;
    }
    // A control that exists but does not answer will not answer later.
    if (created) break;
  }
  return err::PlayerRequired;
}

InstallError FlashControlProbe::probeFlashControl(int attempts, bool& found, std::int32_t& major) {
  logFile("probeFlashControl", attempts);
  if (cachedFlashMajor_ != -1) {
    found = true;
    major = cachedFlashMajor_;
    return err::Success;
  }
  const InstallError result = attemptCreation(attempts);
  // attemptCreation writes the cache only on success, so a failure yields found false and major
  // -1.
  found = cachedFlashMajor_ != -1;
  major = cachedFlashMajor_;
  return result;
}

void FlashControlProbe::detectFlashPlayer(int attempts, DetectedFlashPlayer& player) {
  logFile("detectFlashPlayer", attempts);
  player.found = false;
  getFlashPlugInVersionInfoFromFileProperties(player.major, player.revision);
  // The revision is kept from the file even when the probe supplies the major version.
  if (player.major <= 0) {
    bool found = false;
    std::int32_t major = 0;
    if (probeFlashControl(attempts, found, major) == err::Success && found) player.major = major;
  }
  player.found = player.major > 0;
}

FlashControlProbe& flashControlProbe() {
  // A function-local static, made on first use and shared by the free functions below.
  static FlashControlProbe probe;
  return probe;
}

std::int32_t cachedFlashMajor() { return flashControlProbe().cachedFlashMajor(); }

InstallError probeFlashControl(int attempts, bool& found, std::int32_t& major) {
  return flashControlProbe().probeFlashControl(attempts, found, major);
}

void detectFlashPlayer(int attempts, DetectedFlashPlayer& player) {
  flashControlProbe().detectFlashPlayer(attempts, player);
}

// --- Windows version ------------------------------------------------------------

std::int32_t getWindowsVersionCode() {
  // The platform identifiers handed to windowsVersionCodeOf must equal the ones GetVersionExA
  // reports.
  static_assert(windows_version::kPlatformWindows9x == VER_PLATFORM_WIN32_WINDOWS);
  static_assert(windows_version::kPlatformNT == VER_PLATFORM_WIN32_NT);
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return windows_version::kUnknown;
  return windowsVersionCodeOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.szCSDVersion);
}

InstallError verifyFlashAXInstallerCanRunOnThisMachine(std::int32_t requiredFlashMajor) {
  return flashInstallerCanRunOn(getWindowsVersionCode(), requiredFlashMajor);
}

// --- Old control files ----------------------------------------------------------

bool removeOldFlashControlFilesIn(const std::string& folder) {
  bool locked = false;
  for (const char* name : kOldFlashControlFiles) {
    const std::string path = folder + name;
    // A missing file is not counted and a locked one does not stop the loop, so the second file is
    // always tried.
    if (fileExists(path) && removeFileRetrying(path, kControlFileRemovals) != err::Success) locked = true;
  }
  return locked;
}

bool removeOldFlashControlFiles() {
  logFile("removeOldFlashControlFiles");
  return removeOldFlashControlFilesIn(getSystemFolder());
}
