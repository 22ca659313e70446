/*
 * Sets the active screen saver and adds or removes its uninstall entry. setActiveScreenSaver joins
 * the system folder and module name, then writes the module's 8.3 path under [boot] SCRNSAVE.EXE
 * in system.ini and turns the screen saver on. writeUninstallEntry writes a DisplayName and an "
 * /u" command under the machine root, and falls back to the current user's root if that fails.
 * removeUninstallEntry deletes the entry under the machine root, and tries the user root when the
 * machine key is absent or its removal fails. Each public call logs itself, and the setting and
 * writing calls note the change before making it.
 */
#include "system/screen_saver_setup.h"

#include <windows.h>

#include "core/file_names.h"
#include "core/log_file.h"
#include "core/win_owners.h"
#include "system/VLM_FileUtils.h"
#include "system/rollback_run.h"
#include "system/saver_names.h"

namespace {
// The system's 8.3 form of an existing file's path; empty when there is no
// such file (a folder of that name does not count as the module).
std::string shortPathOf(const std::string& path) {
  // A path that names a folder, or nothing at all, gives an empty result before the system is
  // asked.
  if (!fileExists(path)) return {};
  char buffer[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  if (n == 0) return {};
  // A return below the buffer size is the length without the terminating null.
  if (n < sizeof buffer) return std::string(buffer, n);
  // When the buffer is too small, the return is the size needed including the null. For example,
  // 300 gives a 300-byte string, the second call returns 299, and the string is cut to 299.
  std::string longer(n, '\0');
  const DWORD again = GetShortPathNameA(path.c_str(), longer.data(), n);
  if (again == 0 || again >= n) return {};
  longer.resize(again);
  return longer;
}

InstallError lastErrorOr(InstallError fallback) {
  // Callers clear the last error before the call that may fail, so 0 here means the call set no
  // code and the fallback is used.
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<InstallError>(code) : fallback;
}

bool setString(HKEY key, const char* name, const std::string& value) {
  // The size passed counts the terminating null, as REG_SZ data carries it.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

std::string uninstallCommand(const std::string& saverName) {
  // The folder text is joined directly to the name. For saverName "N" the command is the system
  // folder followed by "N.scr /u".
  std::string command = systemFolder() + saverName + ".scr";
  // Only on the 9x family is the 8.3 form used, and only when the .scr exists. Otherwise the long
  // path stays.
  if (isWindows9x()) {
    const std::string shortCommand = shortPathOf(command);
    if (!shortCommand.empty()) command = shortCommand;
  }
  return command + " /u";
}

InstallError writeUninstallEntryUnder(HKEY root, const std::string& saverName) {
  const std::string display = makeDisplayName(saverName);
  const std::string command = uninstallCommand(saverName);
  core::UniqueRegKey key;
  // The key is created or opened; an existing key gets its two values overwritten.
  if (RegCreateKeyExA(root, uninstallKeyPath(saverName).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    return err::UninstallEntryNotWritten;
  }
  // A failure on either value gives the same error, and the key is closed by its owner on return.
  if (!setString(key.get(), "DisplayName", display) || !setString(key.get(), "UninstallString", command)) {
    return err::UninstallEntryNotWritten;
  }
  return err::Success;
}

// keyFound tells "no key opened under this root" (result Success) apart from "key found but not
// fully removed".
struct Removal {
  bool keyFound = false;
  InstallError result = err::Success;
};

Removal removeUninstallEntryUnder(HKEY root, const std::string& saverName) {
  const std::string path = uninstallKeyPath(saverName);
  core::UniqueRegKey key;
  // Any open failure, not only a missing key, counts as not found, and the default Removal has
  // keyFound false and result Success.
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return {};
  Removal removal{true, err::Success};
  if (RegDeleteValueA(key.get(), "DisplayName") != ERROR_SUCCESS) removal.result = err::UninstallEntryNotRemoved;
  // After the first failure no further deletion is tried.
  if (removal.result == err::Success && RegDeleteValueA(key.get(), "UninstallString") != ERROR_SUCCESS) {
    removal.result = err::UninstallEntryNotRemoved;
  }
  // The open handle is closed before the key itself is deleted through the root.
  key.reset();
  if (removal.result == err::Success && RegDeleteKeyA(root, path.c_str()) != ERROR_SUCCESS) {
    removal.result = err::UninstallEntryNotRemoved;
  }
  return removal;
}
}  // namespace

InstallError setActiveScreenSaver(const std::string& moduleName) {
  logFile("setActiveScreenSaver");
  // The note is taken before the write, so it exists even when the write then fails.
  noteActiveSaverSetting();
  return setActiveScreenSaverAt(systemFolder() + moduleName, "system.ini");
}

InstallError setActiveScreenSaverAt(const std::string& modulePath, const char* profileFile) {
  // The module must exist as a file; its 8.3 form is what gets written.
  const std::string shortPath = shortPathOf(modulePath);
  if (shortPath.empty()) return err::FileNotFound;
  // Cleared so that lastErrorOr can tell a failure that set no code and use DiskWriteError for it.
  SetLastError(0);
  // A bare file name such as "system.ini" is resolved by the profile API in the Windows folder.
  if (!WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", shortPath.c_str(), profileFile)) {
    // A run must not stop here without status: the failure becomes the
    // step's result, which the run holds apart as the system.ini result.
    return lastErrorOr(err::DiskWriteError);
  }
  // This turns the screen saver on and broadcasts the settings change; its return value does not
  // affect the status.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
  return err::Success;
}

InstallError writeUninstallEntry(const std::string& saverName) {
  logFile("writeUninstallEntry", saverName.c_str());
  noteUninstallEntry(saverName);
  // The returned status is that of the last attempt: machine root, or current user when the
  // machine root failed.
  InstallError result = writeUninstallEntryUnder(HKEY_LOCAL_MACHINE, saverName);
  if (result != err::Success) result = writeUninstallEntryUnder(HKEY_CURRENT_USER, saverName);
  return result;
}

InstallError removeUninstallEntry(const std::string& saverName) {
  logFile("removeUninstallEntry", saverName.c_str());
  Removal removal = removeUninstallEntryUnder(HKEY_LOCAL_MACHINE, saverName);
  // An entry that only the current user holds (written when the machine
  // root refused) is removed too, instead of being left behind pointing at
  // a module that the clean-up deletes.
  if (!removal.keyFound || removal.result != err::Success) {
    // The user root's outcome replaces the machine root's. When neither key opens, both removals
    // report Success.
    removal = removeUninstallEntryUnder(HKEY_CURRENT_USER, saverName);
  }
  return removal.result;
}

bool isWindows9x() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A failed version query counts as not 9x.
  if (!GetVersionExA(&version)) return false;
  // Only platform WIN32_WINDOWS with major version 4 qualifies, and then only minor versions 0, 10
  // and 90.
  if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS || version.dwMajorVersion != 4) return false;
  return version.dwMinorVersion == 0 || version.dwMinorVersion == 10 || version.dwMinorVersion == 90;
}
