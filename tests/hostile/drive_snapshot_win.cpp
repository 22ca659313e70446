/*
 * Records the system drive's files and folders, the two ini files and a few registry keys, so that
 * two snapshots can be compared line by line. takeSnapshot walks the drive that holds the Windows
 * folder, recursing folder by folder and keying each entry by its lower-case full path. It then
 * moves the ini files out of the path map and stores their full contents as settings, and adds
 * uninstall subkey names and desktop values as settings too. differences compares the two maps of
 * each snapshot, using PathFacts' defaulted equality and plain string equality.
 */
#include "tests/hostile/drive_snapshot.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "tests/support/scratch.h"

namespace hostile {

namespace {

const char* const kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// GetWindowsDirectoryA returns the count of characters copied, so the string stops there.
// takeSnapshot takes the first three characters, such as C:\, as the drive root.
std::string windowsFolder() {
  char buffer[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, n) + "\\";
}

// Only an exact match counts, so skipped entries must be lower case and end with a backslash, as
// takeSnapshot and walk prepare them.
bool isSkipped(const std::string& lowerFolder, const std::vector<std::string>& skipped) {
  return std::find(skipped.begin(), skipped.end(), lowerFolder) != skipped.end();
}

// The other test programs' private TEMP folders ("saver-files-<pid>")
// beside ours come and go while this one runs.
bool isOtherPrivateTemp(const std::string& lowerFolder) {
  const std::string own = lower(scratch::tempBase());
  const std::string shared = own.substr(0, own.find_last_of('\\', own.size() - 2) + 1);
  return lowerFolder != own && lowerFolder.rfind(shared + "saver-files-", 0) == 0;
}

// Folders get no size or write time, so only their existence and attributes are compared. Reparse
// points are recorded but not entered, so a junction's target is not walked again under another
// path. A skipped folder is recorded itself and only its contents are left out, while another
// program's private TEMP folder is left out entirely.
void walk(const std::string& folder, const std::vector<std::string>& skipped, DriveSnapshot& snapshot) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    PathFacts facts;
    facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.attributes = data.dwFileAttributes;
    if (!facts.folder) {
      // Joining both halves into 64 bits lets sizes over 4 GiB and whole FILETIME values compare
      // exactly.
      facts.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      facts.writeTime = (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime;
    }
    const std::string key = lower(path);
    if (facts.folder && isOtherPrivateTemp(key + "\\")) continue;
    snapshot.paths[key] = facts;
    if (facts.folder && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      const std::string sub = key + "\\";
      if (!isSkipped(sub, skipped)) walk(path + "\\", skipped, snapshot);
    }
  } while (FindNextFileA(search, &data));
  FindClose(search);
}

void readSubkeys(HKEY root, const std::string& label, DriveSnapshot& snapshot) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kUninstallKeys, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  char name[512];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Only the subkey's name is kept, so a change inside an existing entry does not show as a
    // difference.
    snapshot.settings[label + " uninstall\\" + std::string(name, size)] = "present";
  }
  RegCloseKey(key);
}

void readValues(HKEY root, const char* path, const std::string& label, DriveSnapshot& snapshot) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  char name[512];
  BYTE value[1024];
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof name;
    DWORD valueSize = sizeof value;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, value, &valueSize) != ERROR_SUCCESS) break;
    // Values are kept as their raw bytes, whatever their registry type.
    snapshot.settings[label + "\\" + std::string(name, nameSize)] =
        std::string(reinterpret_cast<const char*>(value), valueSize);
  }
  RegCloseKey(key);
}

}  // namespace

DriveSnapshot takeSnapshot(const std::vector<std::string>& skipped) {
  std::vector<std::string> lowered;
  for (const std::string& folder : skipped) lowered.push_back(lower(folder));
  DriveSnapshot snapshot;
  const std::string windows = windowsFolder();
  walk(windows.substr(0, 3), lowered, snapshot);
  // The profiles by their bytes: putting a setting back rewrites the file.
  for (const char* file : {"system.ini", "win.ini"}) {
    snapshot.paths.erase(lower(windows + file));
    snapshot.settings[file] = scratch::readFile(windows + file);
  }
  readSubkeys(HKEY_LOCAL_MACHINE, "HKLM", snapshot);
  readSubkeys(HKEY_CURRENT_USER, "HKCU", snapshot);
  readValues(HKEY_CURRENT_USER, "Control Panel\\Desktop", "HKCU desktop", snapshot);
  return snapshot;
}

// Removals and changes are listed in the order of before's keys, then additions in after's order,
// with paths before settings. Two identical snapshots give an empty list.
std::vector<std::string> differences(const DriveSnapshot& before, const DriveSnapshot& after) {
  std::vector<std::string> found;
  auto compare = [&](const auto& a, const auto& b) {
    for (const auto& [name, facts] : a) {
      const auto other = b.find(name);
      if (other == b.end()) {
        found.push_back("removed " + name);
      } else if (!(other->second == facts)) {
        found.push_back("changed " + name);
      }
    }
    for (const auto& entry : b) {
      if (a.find(entry.first) == a.end()) found.push_back("added " + entry.first);
    }
  };
  compare(before.paths, after.paths);
  compare(before.settings, after.settings);
  return found;
}

}  // namespace hostile
