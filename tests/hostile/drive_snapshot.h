#pragma once
// What an installer could change on the machine, taken whole before and
// after a run: every file and folder of the system drive (size, write time
// and attributes of files; folders by their existence and attributes, since
// a folder's time moves whenever anything inside it comes or goes),
// "system.ini" and "win.ini" byte for byte, the uninstall keys under both
// roots and the desktop's screen-saver values. Other test programs' private
// TEMP folders and the paths a test names are left out.
#include <map>
#include <string>
#include <vector>

namespace hostile {

struct PathFacts {
  bool folder = false;
  unsigned long long size = 0;
  unsigned long long writeTime = 0;
  unsigned long attributes = 0;
  bool operator==(const PathFacts&) const = default;
};

struct DriveSnapshot {
  std::map<std::string, PathFacts> paths;       // lower-case full paths
  std::map<std::string, std::string> settings;  // "HKLM uninstall\<name>", "system.ini", ... to a value
};

// `skipped`: folders (full paths ending with a backslash, any letter case)
// whose contents are not looked at.
DriveSnapshot takeSnapshot(const std::vector<std::string>& skipped);

// One line per path or setting that differs ("added C:\...", "changed
// system.ini"); empty when the two are alike.
std::vector<std::string> differences(const DriveSnapshot& before, const DriveSnapshot& after);

}  // namespace hostile
