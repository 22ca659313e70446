#include "package/entry_extraction.h"

#include <windows.h>

#include "core/catalogue.h"
#include "core/feedback.h"
#include "core/file_names.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "core/run_flags.h"
#include "package/compressor.h"
#include "package/expansion.h"
#include "package/package_names.h"
#include "package/package_state.h"
#include "package/stored_bytes.h"
#include "package/win_file_io.h"
#include "system/VLM_FileUtils.h"
#include "system/rollback_run.h"
#include "system/win_file.h"

namespace {
const int kEntryRemovalAttempts = 1000;

// How one attempt at writing an entry ended.
struct Outcome {
  InstallError code = err::Success;
  // Reported whatever the target: it could not be created or written, or
  // it was not what its entry records.
  bool alwaysReport = false;
};

WriteFolders writeFolders() {
  return {systemFolder(), tempFolder(), packageState().installFolder};
}

// A written file whose CRC-32 is not the one its entry records is no use to
// anyone: it goes, and the failure is always reported.
Outcome checkChecksum(std::uint32_t crc, const PackageEntry& entry, const std::string& target) {
  const InstallError verdict = checksumVerdict(crc, static_cast<std::uint32_t>(entry.reserved));
  if (verdict != err::Success) removeFile(target);
  return {verdict, verdict != err::Success};
}

// A compressed entry: the library first (-35 comes before any read), then
// the stored bytes whole, expanded into the target up to the length the
// entry claims, whose length and checksum are checked.
Outcome expandEntry(StoredBytes& stored, const PackageEntry& entry, const std::string& target) {
  TCompressor compressor(tempFolder());
  if (!compressor.loaded) return {err::CompressorUnavailable};
  const InstallError inside = stored.locate();
  if (inside != err::Success) return {inside};
  const InstallError read = stored.readWhole();
  if (read != err::Success) return {read == err::OutOfMemory ? err::OutOfMemory : err::ReadShort};
  const InstallError expanded =
      compressor.Expand(target, stored.bytes(), static_cast<std::int32_t>(stored.length()), entry.size);
  if (expanded != err::Success) return {expanded, expanded > 0};  // > 0: the target could not be created or written
  const InstallError length = checkExpandedLength(target, entry.size);
  if (length != err::Success) return {length};
  return checkChecksum(compressor.outputCrc(), entry, target);
}

// A plain entry, streamed into the target; a copy that ends early is -30, a
// write that fails is the write's code, always reported.
Outcome copyEntry(StoredBytes& stored, const PackageEntry& entry, const std::string& target) {
  const InstallError inside = stored.locate();
  if (inside != err::Success) return {inside};
  WinFile out;
  const InstallError created = out.create(target);
  if (created != err::Success) return {created, true};
  WinFileWriter writer(out);
  BoundedSink sink(writer, stored.length());
  const InstallError copied = stored.copyTo(sink);
  if (copied != err::Success) return {copied == err::OutOfMemory ? err::OutOfMemory : err::ReadShort};
  if (sink.writeError() != err::Success) return {sink.writeError(), true};
  const InstallError closed = out.close();
  if (closed != err::Success) return {closed, true};
  return checkChecksum(sink.crc(), entry, target);
}

Outcome writeEntry(WinFile& packageFile, const PackageEntry& entry, const std::string& target) {
  const std::int64_t length = storedLength(entry);
  if (length <= 0) return {err::OutOfMemory};
  WinFileReader source(packageFile);
  StoredBytes stored(source, entry.start, length);
  if (entry.compressed) return expandEntry(stored, entry, target);
  return copyEntry(stored, entry, target);
}

// Clears away what an earlier run or installation left at the target:
// deleted, or during a recorded run moved aside to be put back should the
// run fail (clearWayForFile). The libraries get one quiet attempt;
// everything else is retried, and its failures are not reported later.
InstallError removeOldTarget(const std::string& target, bool& unreported) {
  if (extractFileExt(target) == ".dll") return clearWayForFile(target, 1);
  unreported = true;
  return clearWayForFile(target, kEntryRemovalAttempts);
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
  missing = false;
  if (checkEntryName(name, name, state.installFolder).fault != NameFault::None) {
    reportFileError(err::UnsafePackageName, name);
    return err::UnsafePackageName;
  }
  const std::string source = tempFolder() + name;
  missing = !fileExists(source);
  if (missing) return err::FileNotFound;
  const std::string target = state.installFolder + name;
  const InstallError kept = keepBeforeWriting(target);
  if (kept != err::Success) return kept;
  return copyFileReplacing(source, target);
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
  const WriteFolders folders = writeFolders();
  const std::string& folder = folderFor(where.folder, folders);
  if (folder.empty()) {
    // A kind without a folder, or the install folder while it is not yet
    // known (slot 1 is written before the saver's paths are set), would
    // write relative to whatever folder is current.
    reportFileError(err::EntryKindInvalid, name);
    return err::EntryKindInvalid;
  }
  // The start-up checked every name (checkPackageNames); this one is checked
  // again where it is used.
  if (checkEntryName(name, where.name, folder).fault != NameFault::None) {
    reportFileError(err::UnsafePackageName, name);
    return err::UnsafePackageName;
  }
  const std::string target = folder + where.name;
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
  const CompressorLibraryHold library(tempFolder());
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
