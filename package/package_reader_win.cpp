/*
 * Runs the first package steps on Windows against the shared packageState. It sets the installer's
 * own path and its copy's path, makes a fresh copy of the installer, then reads the directory from
 * that copy. readPackageDirectory decodes the directory into the state and has checkPackageNames
 * refuse bad names before anything is written. Only then does it extract the compressor slot from
 * the same open file; setSaverPaths later derives the saver's paths from that directory.
 */
#include "package/package_reader.h"

#include <windows.h>

#include "core/catalogue.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "package/entry_extraction.h"
#include "package/package_names.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/win_file.h"

namespace {
const int kCopyRemovalAttempts = 100;
}  // namespace

void setInstallerPaths() {
  PackageState& state = packageState();
  char buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  state.exePath.assign(buffer, n <= MAX_PATH ? n : 0);
  state.packageCopyPath = tempFolder() + kPackageCopyName;
}

InstallError copyInstallerToTemp() {
  logFile("copyInstallerToTemp");
  const PackageState& state = packageState();
  // An old copy is removed first, up to 100 tries; if it stays, the copy is skipped and that code
  // is returned.
  InstallError result = removeFileRetrying(state.packageCopyPath, kCopyRemovalAttempts);
  if (result == err::Success) result = copyFileReplacing(state.exePath, state.packageCopyPath);
  // The report always names the copy as SelfCopyFailed, while the caller gets the underlying code.
  if (result != err::Success) reportFileError(err::SelfCopyFailed, state.packageCopyPath);
  return result;
}

InstallError readPackageDirectory() {
  logFile("readPackageDirectory");
  PackageState& state = packageState();
  WinFile package;
  InstallError result = package.openRead(state.packageCopyPath);
  if (result == err::Success) result = package.seek(static_cast<std::uint32_t>(packageOffset));
  std::uint8_t block[kPackageDirectorySize];
  if (result == err::Success) result = package.readExact(block, sizeof block);
  // A file too short for the block reads past its end; that case gets its own code.
  if (result == err::ReadBeyondEnd) result = err::HeaderReadShort;
  if (result != err::Success) {
    reportFileError(result, state.packageCopyPath);
    return result;
  }
  state.packageDirectory = decodePackageDirectory(std::span<const std::uint8_t, kPackageDirectorySize>(block));
  const InstallError names = checkPackageNames();
  // Returning here leaves the package unextracted, so a refused name writes nothing.
  if (names != err::Success) return names;
  return extractEntry(package, Slot::Compressor, false);
}

InstallError checkPackageNames() {
  const PackageDirectory& directory = packageState().packageDirectory;
  const std::string saverName = saverNameOf(directory.header);
  const WriteFolders folders{systemFolder(), tempFolder(),
                             systemFolder() + saverName + catalogueText(Text::DirSuffix)};
  const NameRefusal refused = checkDirectoryNames(directory, folders);
  if (refused.fault == NameFault::None) return err::Success;
  reportFileError(err::UnsafePackageName, refused.name);
  return err::UnsafePackageName;
}

void setSaverPaths() {
  PackageState& state = packageState();
  state.saverName = saverNameOf(state.packageDirectory.header);
  state.installFolder = systemFolder() + state.saverName + catalogueText(Text::DirSuffix);
  state.dataFileTempPath = tempFolder() + entryNameOf(state.packageDirectory.entries[Slot::DataFile]);
}
