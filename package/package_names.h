#pragma once
// The names a package directory gives to what the installer writes, checked
// with name_rules.h before anything is written: the saver's name (its
// module, its folder and its uninstall entry are named after it) and every
// used slot's name, as stored and as written in its folder. Portable; the
// installer's step is checkPackageNames (package_reader.h).
#include <string>

#include "package/name_rules.h"
#include "package/package_format.h"

struct NameRefusal {
  NameFault fault = NameFault::None;
  std::string name;  // the offending name as the package gives it
};

// Where the installer writes, each ending with a backslash.
struct WriteFolders {
  std::string system;
  std::string temp;
  std::string install;  // system + saver name + " dir\"
};

// The saver's name must be a plain name, its folder one CreateDirectory can
// make and its module a path the system takes.
NameRefusal checkSaverName(const std::string& saverName, const WriteFolders& folders);

// One entry written as `targetName` into `folder`: its stored name and the
// target name must be plain names, and the joined path must fit.
NameRefusal checkEntryName(const std::string& storedName, const std::string& targetName, const std::string& folder);

// The saver's name, then slots 1 to 10 in order; empty slots and kinds
// without a folder are left to the extraction. Slot 3 is checked under the
// name its mode gives it, slots 4 and 5 also as copied into the install
// folder. The first refusal, or one with NameFault::None.
NameRefusal checkDirectoryNames(const PackageDirectory& directory, const WriteFolders& folders);

// The folder a target of the entry kinds goes to.
const std::string& folderFor(TargetFolder folder, const WriteFolders& folders);
