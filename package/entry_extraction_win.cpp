#include "package/entry_extraction.h"

#include <windows.h>

#include "core/catalogue.h"
#include "core/feedback.h"
#include "core/file_names.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "core/run_flags.h"
#include "package/compressor.h"
#include "package/package_state.h"
#include "package/stored_bytes.h"
#include "system/VLM_FileUtils.h"
#include "system/win_file.h"

namespace {
const int kEntryRemovalAttempts = 1000;

// How one attempt at writing an entry ended.
struct Outcome {
  InstallError code = err::Success;
  bool alwaysReport = false;  // the target could not be created
};

std::string targetPath(const EntryTarget& target) {
  switch (target.folder) {
    case TargetFolder::Install:
      return packageState().installFolder + target.name;
    case TargetFolder::System:
      return systemFolder() + target.name;
    case TargetFolder::Temp:
      return tempFolder() + target.name;
    case TargetFolder::None:
      break;
  }
  return std::string();
}

// A compressed entry: the library first (-35 comes before any read), then
// the stored bytes whole, expanded into the target, whose length is checked.
Outcome expandEntry(StoredBytes& stored, const PackageEntry& entry, const std::string& target) {
  TCompressor compressor(tempFolder());
  if (!compressor.loaded) return {err::CompressorUnavailable};
  const InstallError inside = stored.locate();
  if (inside != err::Success) return {inside};
  const InstallError read = stored.readWhole();
  if (read != err::Success) return {read == err::OutOfMemory ? err::OutOfMemory : err::ReadShort};
  const InstallError expanded = stored.expandTo(compressor, target);
  if (expanded != err::Success) return {expanded, expanded > 0};  // > 0: the target could not be created
  return {checkExpandedLength(target, entry.size)};
}

// A plain entry, streamed into the target; a copy that ends early is -30.
Outcome copyEntry(StoredBytes& stored, const std::string& target) {
  const InstallError inside = stored.locate();
  if (inside != err::Success) return {inside};
  WinFile out;
  const InstallError created = out.create(target);
  if (created != err::Success) return {created, true};
  const InstallError copied = stored.copyTo(out);
  if (copied != err::Success) return {copied == err::OutOfMemory ? err::OutOfMemory : err::ReadShort};
  return {out.close()};
}

Outcome writeEntry(WinFile& packageFile, const PackageEntry& entry, const std::string& target) {
  const std::int64_t length = storedLength(entry);
  if (length <= 0) return {err::OutOfMemory};
  StoredBytes stored(packageFile, entry.start, length);
  if (entry.compressed) return expandEntry(stored, entry, target);
  return copyEntry(stored, target);
}

// Removes what an earlier run or installation left at the target. The
// libraries get one quiet attempt; everything else is retried, and its
// failures are not reported later.
InstallError removeOldTarget(const std::string& target, bool& unreported) {
  if (extractFileExt(target) == ".dll") return removeFile(target);
  unreported = true;
  return removeFileRetrying(target, kEntryRemovalAttempts);
}

InstallError extractSlotFromCopy(int slot) {
  const std::string& path = packageState().packageCopyPath;
  WinFile package;
  const InstallError opened = package.openRead(path);
  if (opened != err::Success) {
    reportFileError(opened, path);
    return opened;
  }
  return extractEntry(package, slot, false);
}

InstallError extractStartupSlot(int slot) {
  if (isEmptySlot(packageState().packageDirectory.entries[static_cast<std::size_t>(slot)])) return err::EmptySlot;
  return extractSlotFromCopy(slot);
}

InstallError copyDocument(int slot, bool& missing) {
  const PackageState& state = packageState();
  const std::string name = entryNameOf(state.packageDirectory.entries[static_cast<std::size_t>(slot)]);
  const std::string source = tempFolder() + name;
  missing = !fileExists(source);
  if (missing) return err::FileNotFound;
  return copyFileReplacing(source, state.installFolder + name);
}
}  // namespace

InstallError extractEntry(WinFile& packageFile, int slot, bool withStatus) {
  logFile("extractEntry", slot);
  if (withStatus) showStatus(catalogueText(Text::WritingScreenSaverFiles));
  const PackageEntry& entry = packageState().packageDirectory.entries[static_cast<std::size_t>(slot)];
  if (isEmptySlot(entry)) {
    reportFileError(err::EmptySlot, "");
    return err::EmptySlot;
  }
  const std::string name = entryNameOf(entry);
  const EntryTarget where = entryTarget(entry.kind, name);
  if (where.folder == TargetFolder::None) {
    // A kind without a folder would write relative to whatever folder is
    // current.
    reportFileError(err::EntryKindInvalid, name);
    return err::EntryKindInvalid;
  }
  const std::string target = targetPath(where);
  if (withStatus) stepProgress();

  bool unreported = false;
  Outcome outcome{removeOldTarget(target, unreported)};
  if (outcome.code == err::Success) outcome = writeEntry(packageFile, entry, target);

  if (outcome.code == err::FileBusy) return err::Success;  // the old file stays and is used
  if (outcome.code != err::Success && (!unreported || outcome.alwaysReport)) {
    reportFileError(outcome.code, target);
  }
  return outcome.code;
}

InstallError extractInstallerPicture() {
  PackageDirectory& dir = packageState().packageDirectory;
  PackageEntry& picture = dir.entries[Slot::Picture];
  if (isEmptySlot(picture)) return err::EmptySlot;
  const std::string name = entryNameOf(picture);
  const std::string written = pictureNameForMode(dir.header.installMode, name);
  if (written != name) setEntryName(picture, written);
  return extractSlotFromCopy(Slot::Picture);
}

InstallError extractReadMe() { return extractStartupSlot(Slot::ReadMe); }
InstallError extractLicenseText() { return extractStartupSlot(Slot::License); }
InstallError extractFlashInstaller() { return extractStartupSlot(Slot::FlashInstaller); }

InstallError extractInstallEntries(const std::string& packagePath, bool hasReadMe) {
  logFile("extractInstallEntries");
  WinFile package;
  const InstallError opened = package.openRead(packagePath);
  if (opened != err::Success) {
    reportFileError(opened, packagePath);
    return opened;
  }
  InstallError result = err::Success;
  const int first = hasReadMe ? Slot::ReadMe : Slot::Module;
  for (int slot = first; slot <= Slot::Support2 && result == err::Success && !runFlags().cancelRequested; ++slot) {
    result = extractEntry(package, slot, true);
  }
  return result;
}

InstallError copyDocuments(bool showLicense, bool hasReadMe) {
  InstallError result = err::Success;
  bool missing = false;
  if (showLicense) result = copyDocument(Slot::License, missing);
  if (hasReadMe) {
    const InstallError readMe = copyDocument(Slot::ReadMe, missing);
    if (missing) return readMe;
    if (readMe != err::Success) result = readMe;
  }
  return result;
}
