#include "examples/saver/saver_uninstall.h"

#include <windows.h>

#include "core/file_names.h"
#include "core/message_dialog.h"
#include "core/system_library.h"
#include "core/win_owners.h"
#include "examples/saver/wininit_rename.h"
#include "system/VLM_FileUtils.h"
#include "system/screen_saver_setup.h"
#include "system/win_file.h"

namespace {
InstallError lastErrorOr(InstallError fallback) {
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<InstallError>(code) : fallback;
}

std::string shortPathOf(const std::string& path) {
  char buffer[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The same file or folder: the same text, or the same short form (the
// installer writes short paths; the system may start a module by either).
bool samePath(const std::string& a, const std::string& b) {
  if (asciiLower(a) == asciiLower(b)) return true;
  const std::string shortA = shortPathOf(a);
  return !shortA.empty() && asciiLower(shortA) == asciiLower(shortPathOf(b));
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutBackslash(std::string folder) {
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string activeSaverSetting() {
  char value[MAX_PATH + 1];
  const DWORD n = GetPrivateProfileStringA("boot", "SCRNSAVE.EXE", "", value, sizeof value, "system.ini");
  return std::string(value, n);
}

InstallError readWholeFile(const std::string& path, std::string& text) {
  text.clear();
  if (!fileExists(path)) return err::Success;
  WinFile file;
  std::uint64_t size = 0;
  InstallError result = file.openRead(path);
  if (result == err::Success) result = file.size(size);
  if (result == err::Success && size > 1024 * 1024) result = err::GeneralFailure;
  if (result == err::Success) {
    text.resize(static_cast<std::size_t>(size));
    result = file.readExact(text.data(), static_cast<std::uint32_t>(size));
  }
  return result;
}

InstallError writeWholeFile(const std::string& path, const std::string& text) {
  WinFile file;
  InstallError result = file.create(path);
  if (result == err::Success) result = file.writeAll(text.data(), static_cast<std::uint32_t>(text.size()));
  const InstallError closed = file.close();
  return result != err::Success ? result : closed;
}

// Windows 95, 98 and ME: a "NUL=" line in WININIT.INI's [rename] section,
// which takes the short path only.
InstallError deleteAtRestart9x(const std::string& path) {
  const std::string shortPath = shortPathOf(path);
  if (shortPath.empty()) return lastErrorOr(err::FileNotFound);
  const std::string wininit = getWindowsFolder() + "WININIT.INI";
  std::string text;
  InstallError result = readWholeFile(wininit, text);
  if (result == err::Success) result = writeWholeFile(wininit, withRenameToNul(text, shortPath));
  return result;
}

// Windows NT: the system's list of files to delete at the next start. The
// function is looked up in the kernel (always loaded), not imported: the
// kernel of Windows 95 does not serve it.
InstallError deleteAtRestartNT(const std::string& path) {
  using MoveFileExFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, DWORD);
  const auto moveFileEx = core::entry<MoveFileExFunction>(GetModuleHandleA("kernel32.dll"), "MoveFileExA");
  if (moveFileEx == nullptr) return static_cast<InstallError>(ERROR_CALL_NOT_IMPLEMENTED);
  SetLastError(0);
  if (moveFileEx(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return err::Success;
  return lastErrorOr(err::GeneralFailure);
}

// The key goes whole, under each root that holds it: its values are the
// installer's, and a key with one of them missing is still this saver's.
InstallError removeUninstallKeys(const std::string& saverName) {
  const std::string path = uninstallKeyPath(saverName);
  InstallError result = err::Success;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    core::UniqueRegKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) continue;
    key.reset();
    const LONG deleted = RegDeleteKeyA(root, path.c_str());
    if (deleted != ERROR_SUCCESS && result == err::Success) result = static_cast<InstallError>(deleted);
  }
  return result;
}

std::string failureText(const SaverFiles& files, const UninstallResult& r) {
  std::string text = "The screen saver \"" + files.saverName + "\" could not be removed completely.\r\n";
  const auto line = [&text](InstallError code, const std::string& what) {
    if (code != err::Success) text += "\r\n" + what + " (error " + std::to_string(code) + ")";
  };
  line(r.setting, "The active screen saver setting in system.ini");
  line(r.folder, "Its folder " + files.folder);
  line(r.entry, "Its entry in the list of installed programs");
  line(r.module, "The module " + files.modulePath);
  return text;
}
}  // namespace

InstallError UninstallResult::first() const {
  for (const InstallError code : {setting, folder, entry, module}) {
    if (code != err::Success) return code;
  }
  return err::Success;
}

InstallError removeActiveSaverSettingOf(const std::string& modulePath) {
  std::string value = activeSaverSetting();
  if (value.empty()) return err::Success;
  // A name without a folder is one in the system folder, as the system
  // takes it.
  if (value.find('\\') == std::string::npos) value = getSystemFolder() + value;
  if (!samePath(value, modulePath)) return err::Success;
  SetLastError(0);
  if (!WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", nullptr, "system.ini")) {
    return lastErrorOr(err::DiskWriteError);
  }
  // No screen saver is left to start; the installer switched it on the same
  // way (without writing the user's profile).
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDWININICHANGE);
  return err::Success;
}

InstallError deleteNowOrAtRestart(const std::string& path, bool& scheduled) {
  scheduled = false;
  if (!fileExists(path)) return err::Success;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // A system may also accept the deletion of a running program's file and
  // carry it out some time after the program ended (Wine does): a file still
  // there is left to the next start as well, which is sure to remove it.
  DeleteFileA(path.c_str());
  if (!fileExists(path)) return err::Success;
  const InstallError result = isWindows9x() ? deleteAtRestart9x(path) : deleteAtRestartNT(path);
  scheduled = result == err::Success;
  return result;
}

UninstallResult removeInstalledSaver(const SaverFiles& files) {
  UninstallResult r;
  r.setting = removeActiveSaverSettingOf(files.modulePath);
  r.folder = removeFolderTree(files.folder);
  r.entry = removeUninstallKeys(files.saverName);
  // A module anywhere else was not put there by the installer (a copy in a
  // build folder, say): it stays.
  if (samePath(withoutBackslash(folderOf(files.modulePath)), withoutBackslash(files.systemFolder))) {
    r.module = deleteNowOrAtRestart(files.modulePath, r.moduleScheduled);
  }
  return r;
}

InstallError uninstallSaver(const SaverFiles& files, bool quiet) {
  if (!quiet) {
    const std::string question = "Remove the screen saver \"" + files.saverName +
                                 "\" from this computer?\r\n\r\nIts files, its entry in the list of installed "
                                 "programs and, when it is the active screen saver, that setting go.";
    if (showMessage(question, DialogKind::Confirmation, DialogButtons::YesNo) != DialogResult::Yes) {
      return err::UserAbort;
    }
  }
  const UninstallResult r = removeInstalledSaver(files);
  if (!quiet && r.first() != err::Success) showMessage(failureText(files, r), DialogKind::Error, DialogButtons::Ok);
  return r.first();
}
