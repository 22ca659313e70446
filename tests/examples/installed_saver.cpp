/*
 * Sets up a copy of the sample saver in the system folder as an installer would leave it, and
 * tears it down again. The constructor derives the module path and the data folder from the system
 * directory and name_, then copies the built module and three example files into place.
 * writeUninstallKey and start can add registry keys, and the destructor deletes those keys along
 * with the files. start can first store a Windows version for the module under the user's Wine
 * AppDefaults key, then launches the module by its quoted path. run waits on that launch for up to
 * 20000 ms.
 */
#include "tests/examples/installed_saver.h"

#include <gtest/gtest.h>

#include "system/screen_saver_setup.h"
#include "tests/support/scratch.h"
#include "tests/system/setup_support.h"

namespace sample {

namespace {
// GetSystemDirectoryA returns the number of characters it copied, and that count bounds the
// string. The trailing backslash lets callers append a file name directly. On failure the count is
// zero, and the result is a lone backslash.
std::string systemFolder() {
  char buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  return std::string(buffer, n) + "\\";
}

// Wine keeps per-program settings under this user key, with one subkey per executable name such as
// NAME.scr. The destructor deletes the same path.
std::string versionKey(const std::string& program) { return "Software\\Wine\\AppDefaults\\" + program; }

void setWindowsVersion(const std::string& program, const std::string& version) {
  HKEY key = nullptr;
  // If the key cannot be created or opened, nothing is written and start launches the module
  // without a version of its own.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, versionKey(program).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The byte count includes the terminating zero, as REG_SZ data expects. For example, "win98" is
  // stored as 6 bytes.
  RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                 static_cast<DWORD>(version.size() + 1));
  RegCloseKey(key);
}
}  // namespace

// Members are initialised in declaration order, so name_ is set before modulePath_ and folder_ are
// built from it.
InstalledSaver::InstalledSaver(const std::string& base)
    : name_(uniqueSaverName(base)),
      modulePath_(systemFolder() + name_ + ".scr"),
      folder_(systemFolder() + name_ + " dir\\") {
  // The source directory is converted to Windows form first, so the backslash-separated names
  // below can be appended to it.
  const std::string examples = uidriver::windowsPath(SAVER_SOURCE_DIR "/examples/");
  scratch::writeFile(modulePath_, scratch::readFile(uidriver::windowsPath(SAMPLE_SAVER_MODULE)));
  // The folder must exist before the three files are written into it.
  scratch::makeFolder(folder_);
  // The shipped settings record goes in as saver.dat. It names night.swf as the main movie, which
  // is copied alongside it.
  scratch::writeFile(folder_ + "saver.dat", scratch::readFile(examples + "common\\settings.bin"));
  scratch::writeFile(folder_ + "night.swf", scratch::readFile(examples + "common\\data\\night.swf"));
  scratch::writeFile(folder_ + "about.txt", scratch::readFile(examples + "common\\about.txt"));
  // Only the module and the movie are checked. EXPECT_TRUE reports a failure without stopping
  // construction.
  EXPECT_TRUE(scratch::fileExists(modulePath_) && scratch::fileExists(folder_ + "night.swf"));
}

// Removes every piece that the object or its methods could have created. This covers the folder
// and the module. It also covers the uninstall key under both roots that writeUninstallKey
// accepts, and the version key that start writes for NAME.scr.
InstalledSaver::~InstalledSaver() {
  scratch::removeAll(folder_);
  scratch::removeAll(modulePath_);
  deleteRegistryTree(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_));
  deleteRegistryTree(HKEY_CURRENT_USER, uninstallKeyPath(name_));
  deleteRegistryTree(HKEY_CURRENT_USER, versionKey(name_ + ".scr"));
}

// The uninstall tests compare this 8.3 form against the system.ini and WININIT.INI entries.
std::string InstalledSaver::shortModulePath() const { return systemShortPath(modulePath_); }

void InstalledSaver::writeUninstallKey(HKEY root) const {
  HKEY key = nullptr;
  // ASSERT_EQ in a void function returns on failure, so nothing is written when the key cannot be
  // created.
  ASSERT_EQ(RegCreateKeyExA(root, uninstallKeyPath(name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::string display = name_ + " Screen Saver";
  // The uninstall command is the module's unquoted path followed by /u.
  const std::string command = modulePath_ + " /u";
  RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display.c_str()),
                 static_cast<DWORD>(display.size() + 1));
  RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);
}

bool InstalledSaver::hasUninstallKey(HKEY root) const { return registryKeyExists(root, uninstallKeyPath(name_)); }

std::optional<uidriver::Process> InstalledSaver::start(const std::string& arguments,
                                                       const std::string& windowsVersion) const {
  // The version is written before the process starts, so it is already in place when the module
  // runs. An empty version leaves any existing key as it is.
  if (!windowsVersion.empty()) setWindowsVersion(name_ + ".scr", windowsVersion);
  // The quotes keep a module path that contains spaces as a single argument.
  return uidriver::Process::start("\"" + modulePath_ + "\" " + arguments);
}

std::optional<DWORD> InstalledSaver::run(const std::string& arguments, const std::string& windowsVersion) const {
  auto process = start(arguments, windowsVersion);
  if (!process) return std::nullopt;
  // The result is nullopt both when the process could not be started and when it is still running
  // after 20000 ms.
  return process->waitForExit(20000);
}

}  // namespace sample
