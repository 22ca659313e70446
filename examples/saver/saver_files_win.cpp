/*
 * Finds the running module's path, takes the saver's name from the module file's long name without
 * ".scr", and builds the folder paths from it; the settings record and the main movie's path are
 * then found in that folder.
 */
#include "examples/saver/saver_files.h"

#include <windows.h>

#include "core/file_names.h"
#include "core/win_owners.h"
#include "examples/saver/sample_settings.h"
#include "system/VLM_FileUtils.h"
#include "system/win_file.h"

namespace {
std::string ownModulePath() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path cut short to fit the buffer comes back with n equal to its size, and then gives an
  // empty string rather than a truncated one.
  return std::string(path, n < sizeof path ? n : 0);
}

// The file's long name (without its folder) as the folder lists it; the
// last part of the path when it cannot be found.
std::string longFileName(const std::string& path) {
  WIN32_FIND_DATAA found{};
  // The folder listing gives the long name, so a module started by its short path still gets its
  // long NAME.
  core::UniqueFindHandle find(FindFirstFileA(path.c_str(), &found));
  if (find) return found.cFileName;
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutScrExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  // The extension is compared in lower case, so "Saver.SCR" gives "Saver".
  if (dot != std::string::npos && asciiLower(name.substr(dot)) == ".scr") return name.substr(0, dot);
  return name;
}
}  // namespace

SaverFiles saverFilesOfThisModule() { return saverFilesOf(ownModulePath()); }

SaverFiles saverFilesOf(const std::string& modulePath) {
  SaverFiles files;
  files.modulePath = modulePath;
  files.saverName = withoutScrExtension(longFileName(modulePath));
  files.systemFolder = getSystemFolder();
  files.folder = files.systemFolder + files.saverName + " dir\\";
  return files;
}

InstallError readSaverSettings(const SaverFiles& files, SaverSettings& settings) {
  WinFile file;
  InstallError result = file.openRead(files.folder + kSaverSettingsFileName);
  if (result == err::Success) result = file.readExact(settings.bytes, sizeof settings.bytes);
  return result;
}

std::string mainMoviePath(const SaverFiles& files, const SaverSettings& settings) {
  const std::string name = mainMovieNameOf(settings);
  return name.empty() ? std::string() : files.folder + name;
}
