/*
 * Checks every name a package directory makes the installer use before anything is written, and
 * returns the first name refused. checkDirectoryNames runs checkSaverName first. It then runs
 * checkEntryName for each used slot that has a target folder, with folderFor picking that folder
 * from the three in WriteFolders. Each check applies the rules one after another and stops at the
 * first fault.
 */
#include "package/package_names.h"

namespace {
const char kModuleExtension[] = ".scr";

// A refusal without a fault carries an empty name, so only a refused name is ever reported.
NameRefusal refusal(NameFault fault, const std::string& name) { return {fault, fault == NameFault::None ? "" : name}; }
}  // namespace

const std::string& folderFor(TargetFolder folder, const WriteFolders& folders) {
  // Static so the returned reference stays valid; TargetFolder::None gets this empty string.
  static const std::string none;
  switch (folder) {
    case TargetFolder::Install:
      return folders.install;
    case TargetFolder::System:
      return folders.system;
    case TargetFolder::Temp:
      return folders.temp;
    case TargetFolder::None:
      break;
  }
  return none;
}

NameRefusal checkSaverName(const std::string& saverName, const WriteFolders& folders) {
  NameFault fault = plainNameFault(saverName);
  if (fault == NameFault::None) fault = folderPathFault(folders.install);
  // The module is checked where it is joined: saver "Fish" gives "Fish.scr" under the system
  // folder.
  if (fault == NameFault::None) fault = joinedPathFault(folders.system, saverName + kModuleExtension);
  return refusal(fault, saverName);
}

NameRefusal checkEntryName(const std::string& storedName, const std::string& targetName, const std::string& folder) {
  NameFault fault = plainNameFault(storedName);
  if (fault == NameFault::None) fault = plainNameFault(targetName);
  if (fault == NameFault::None) fault = joinedPathFault(folder, targetName);
  return refusal(fault, storedName);
}

NameRefusal checkDirectoryNames(const PackageDirectory& directory, const WriteFolders& folders) {
  NameRefusal result = checkSaverName(saverNameOf(directory.header), folders);
  // The loop stops as soon as result holds a fault, so later slots are not looked at.
  for (int slot = Slot::Compressor; slot < kSlotCount && result.fault == NameFault::None; ++slot) {
    const PackageEntry& entry = directory.entries[static_cast<std::size_t>(slot)];
    if (isEmptySlot(entry)) continue;
    const std::string stored = entryNameOf(entry);
    const std::string written =
        slot == Slot::Picture ? pictureNameForMode(directory.header.installMode, stored) : stored;
    const EntryTarget target = entryTarget(entry.kind, written);
    if (target.folder == TargetFolder::None) continue;
    result = checkEntryName(stored, target.name, folderFor(target.folder, folders));
    // The licence and the read-me are also copied beside the saver.
    if (result.fault == NameFault::None && (slot == Slot::License || slot == Slot::ReadMe)) {
      result = checkEntryName(stored, stored, folders.install);
    }
  }
  return result;
}
