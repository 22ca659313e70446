/*
 * Keeps the Windows, system and working folders in one static set that prepareFolders fills and
 * the accessors then read. The delete helpers build on removeOnce, which clears a file's
 * attributes before a second try. removeFolderTree walks a folder with a find handle and removes
 * links without following them. checkExistingSaver finds earlier copies of a saver, asks if told
 * to, sets them aside through removeSaver and creates the new saver folder.
 */
#include "system/VLM_FileUtils.h"

#include <windows.h>

#include "core/catalogue.h"
#include "core/file_names.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "core/win_owners.h"
#include "system/path_text.h"
#include "system/rollback_run.h"

namespace {
struct Folders {
  std::string windows;
  std::string system;
  std::string temp;
};

Folders& folders() {
  static Folders value;
  return value;
}

InstallError lastError() { return static_cast<InstallError>(GetLastError()); }

std::string environment(const char* name) {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  if (n == 0) return std::string();
  // GetEnvironmentVariableA returns the length without terminator when the value fits, and the
  // size needed including the terminator when it does not.
  if (n < sizeof buffer) return std::string(buffer, n);
  // Longer than a path: ask again with room for it.
  std::string value(n, '\0');
  const DWORD again = GetEnvironmentVariableA(name, value.data(), n);
  // The second call returns the length without terminator, one less than n; any other result gives
  // an empty string.
  value.resize(again < n ? again : 0);
  return value;
}

// One removal as removeFile does it; `busy` is the code for a file that stays.
InstallError removeOnce(const std::string& path, InstallError busy) {
  if (!fileExists(path)) return err::Success;
  if (DeleteFileA(path.c_str())) return err::Success;
  // A read-only file can refuse deletion; clearing its attributes allows the second try.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileA(path.c_str())) return err::Success;
  return busy;
}

bool isDotEntry(const char* name) {
  // Skips "." and "..", which a find lists and which must not be recursed into.
  return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

// Removes the link, not what it points to: a folder link goes with
// RemoveDirectory; a link the system keeps as a file, with DeleteFile.
bool removeFolderLink(const std::string& path) {
  return RemoveDirectoryA(path.c_str()) || DeleteFileA(path.c_str());
}

std::string saverModule(const std::string& folder, const std::string& saverName) {
  return folder + saverName + ".scr";
}

std::string saverFolder(const std::string& folder, const std::string& saverName) {
  return folder + saverName + catalogueText(Text::DirSuffix);
}

// The root of a path ("C:\" or "\\server\share\") gives no shorter parent.
std::string parentOf(const std::string& folder) {
  const std::string trimmed = withoutBackslash(folder);
  const std::size_t slash = trimmed.find_last_of('\\');
  return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}
}  // namespace

const std::string& windowsFolder() { return folders().windows; }
const std::string& systemFolder() { return folders().system; }
const std::string& tempFolder() { return folders().temp; }

InstallError prepareFolders() {
  logFile("prepareFolders");
  folders().windows = getWindowsFolder();
  folders().system = getSystemFolder();
  // The working folder is made last, and its result is the only failure prepareFolders reports.
  return makeTempFolder("KRX", folders().temp);
}

std::string getWindowsFolder() {
  std::string folder = environment("WINDIR");
  if (folder.empty()) {
    char buffer[MAX_PATH + 1];
    const UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) folder.assign(buffer, n);
  }
  return withBackslash(folder);
}

std::string getSystemFolder() {
  char buffer[301];  // 300 characters and the terminator
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  // A returned size of 301 or more means the path did not fit, and an empty string is used
  // instead.
  return withBackslash(std::string(buffer, n < sizeof buffer ? n : 0));
}

InstallError makeTempFolder(const std::string& prefix, std::string& folder) {
  std::string base = environment("TEMP");
  if (base.empty()) {
    // Without TEMP the base would be the root of the current drive.
    char buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof buffer, buffer);
    if (n > 0 && n < sizeof buffer) base.assign(buffer, n);
  }
  // Example: TEMP C:\Tmp and prefix KRX give base C:\Tmp\KRX; if KRX1 exists, KRX2 is created and
  // folder becomes C:\Tmp\KRX2\.
  base = withBackslash(base) + prefix;
  folder = base;
  // When every candidate exists there is no failed call to take a number
  // from; "already exists" says what happened.
  InstallError failure = ERROR_ALREADY_EXISTS;
  for (int n = 1; n <= 1000; ++n) {
    const std::string candidate = base + decimalText(n);
    if (folderExists(candidate)) continue;
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      folder = candidate + '\\';
      return err::Success;
    }
    // A creation failure does not stop the search; the last failure's number is returned if no
    // candidate succeeds.
    failure = lastError();
  }
  return failure;
}

InstallError removeFile(const std::string& path) { return removeOnce(path, err::FileBusy); }

InstallError removeFileRetrying(const std::string& path, int attempts) {
  // A .scr file that stays gets its own code, so a busy saver is told apart from other files.
  const InstallError busy = isScreenSaverFile(path) ? err::SaverBusy : err::FileBusy;
  // With fewer than one attempt the loop never runs and this code is returned.
  InstallError result = err::GeneralFailure;
  while (attempts > 0 && result != err::Success) {
    result = removeOnce(path, busy);
    --attempts;
  }
  return result;
}

InstallError removeFolderTree(const std::string& folder) {
  if (folder.empty()) return err::GeneralFailure;
  const DWORD own = GetFileAttributesA(withoutBackslash(folder).c_str());
  // The folder itself, when a link, is removed as a link and never walked, so what it points to
  // stays.
  if (own != INVALID_FILE_ATTRIBUTES && isFolderLink(own)) {
    return removeFolderLink(withoutBackslash(folder)) ? err::Success : err::GeneralFailure;
  }
  InstallError result = err::Success;
  {
    WIN32_FIND_DATAA found;
    const core::UniqueFindHandle find(FindFirstFileA((folder + "*.*").c_str(), &found));
    bool more = static_cast<bool>(find);
    while (more && result == err::Success) {
      if (!isDotEntry(found.cFileName)) {
        const std::string path = folder + found.cFileName;
        if (isFolderLink(found.dwFileAttributes)) {
          removeFolderLink(path);  // one that stays keeps its parent too
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          removeFolderTree(path + '\\');  // one that stays keeps its parent too
        } else {
          // Only a file that stays stops the walk; its code is returned before the folder is
          // tried.
          result = removeFile(path);
        }
      }
      if (result == err::Success) more = FindNextFileA(find.get(), &found) != FALSE;
    }
  }
  if (result != err::Success) return result;
  if (!folderExists(folder)) return err::Success;
  const std::string bare = withoutBackslash(folder);
  SetFileAttributesA(bare.c_str(), FILE_ATTRIBUTE_NORMAL);
  return RemoveDirectoryA(bare.c_str()) ? err::Success : err::GeneralFailure;
}

InstallError copyFileReplacing(const std::string& source, const std::string& target) {
  // Attributes are cleared on both ends so a read-only target can be overwritten.
  if (fileExists(source)) SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (fileExists(target)) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (CopyFileA(source.c_str(), target.c_str(), FALSE)) return err::Success;
  const InstallError failure = lastError();
  return failure != err::Success ? failure : err::GeneralFailure;
}

bool copyFileOver(const std::string& source, const std::string& target) {
  return copyFileReplacing(source, target) == err::Success;
}

void createFolderPath(const std::string& folder) {
  if (folder.empty()) return;
  // Each level the recursion reaches is noted, whether or not it already exists.
  noteFolderCreation(folder);
  if (!folderExists(folder)) {
    const std::string parent = parentOf(folder);
    // The parent must be shorter, which ends the recursion at the root.
    if (!parent.empty() && parent.size() < folder.size()) createFolderPath(parent);
  }
  CreateDirectoryA(withoutBackslash(folder).c_str(), nullptr);
}

bool saverExists(const std::string& folder, const std::string& saverName) {
  return fileExists(saverModule(folder, saverName)) || folderExists(saverFolder(folder, saverName));
}

// During a recorded run the earlier copy is moved aside, not deleted: a run
// that fails or is cancelled puts it back (rollback_run.h).
InstallError removeSaver(const std::string& folder, const std::string& saverName) {
  InstallError result = err::Success;
  const std::string module = saverModule(folder, saverName);
  if (fileExists(module)) result = setAsideForRun(module);
  const std::string own = saverFolder(folder, saverName);
  if (folderExists(own)) result = setAsideForRun(own);
  return result;
}

InstallError createSaverFolder(const std::string& folder, const std::string& saverName) {
  const std::string own = saverFolder(folder, saverName);
  if (folderExists(own)) return err::Success;
  noteFolderCreation(own);
  if (CreateDirectoryA(withoutBackslash(own).c_str(), nullptr)) return err::Success;
  const InstallError failure = lastError();
  // A folder that appeared between the check and the call counts as created.
  return failure == ERROR_ALREADY_EXISTS ? err::Success : failure;
}

InstallError checkExistingSaver(const std::string& targetFolder, const std::string& saverName, bool ask,
                                const std::string& question) {
  logFile("checkExistingSaver");
  const bool inTarget = saverExists(targetFolder, saverName);
  // Both places are checked before asking, so one question covers either copy.
  const bool inWindows = saverExists(windowsFolder(), saverName);
  if ((inTarget || inWindows) && ask) {
    const DialogResult answer = showMessage(saverName + question, DialogKind::Confirmation, DialogButtons::OkCancel);
    if (answer != DialogResult::Ok) return err::UserAbort;
  }
  // Old files that stay are met again by the extraction, which reports them.
  if (inWindows) removeSaver(windowsFolder(), saverName);
  if (inTarget) removeSaver(targetFolder, saverName);
  // The saver folder is created in the target folder only, even when the old copy was in the
  // Windows folder.
  return createSaverFolder(targetFolder, saverName);
}
