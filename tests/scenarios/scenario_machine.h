#pragma once
// The machine as a scenario sees it from outside the installer: the saver's
// module and folder in the system folder (and an earlier copy in the Windows
// folder), "system.ini", the uninstall key, and the installer's working
// folders in this test program's private TEMP (which the installers it
// starts inherit).
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "package/package_format.h"

namespace scenario {

std::string systemFolder();   // with a trailing backslash
std::string windowsFolder();  // with a trailing backslash

// Every file below a folder: relative name ("sounds\\chime.wav") to bytes.
using FileTree = std::map<std::string, std::string>;
FileTree readTree(const std::string& folder);

// "SCRNSAVE.EXE" of section "boot" in system.ini; nothing when missing.
std::optional<std::string> activeSaverSetting();

struct UninstallEntry {
  HKEY root = nullptr;  // HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER; nullptr: none
  std::string displayName;
  std::string uninstallString;
};
UninstallEntry uninstallEntry(const std::string& saverName);

// The "KRX<n>" folders in the private TEMP.
std::vector<std::string> workingFolders();

// What a successful installation of an installer leaves in the system
// folder, worked out from the package itself (its directory, and every
// entry and data-file entry as saverpack extracts them).
struct ExpectedInstall {
  PackageHeader header;
  std::string saverName;
  std::string moduleName;   // slot 6
  std::string licenseName;  // slot 4, installed when it was shown; "" none
  FileTree systemFiles;     // the module and other system-folder entries
  FileTree installFolder;   // the saver's folder: entries, data file, saver.dat, documents
};
ExpectedInstall expectedInstall(const std::string& installer);

// gtest checks of the machine against an installation.
void expectInstalled(const ExpectedInstall& expected);
void expectNothingInstalled(const ExpectedInstall& expected);

// A scenario's machine: on creation nothing of the saver is there (module
// and folder in the system and Windows folders, the uninstall key under
// both roots) and no working folder is left in the private TEMP; at the
// end the same is removed again and system.ini's setting put back.
class CleanMachine {
 public:
  explicit CleanMachine(std::string saverName);
  ~CleanMachine();
  CleanMachine(const CleanMachine&) = delete;
  CleanMachine& operator=(const CleanMachine&) = delete;

  // Removes everything of the saver now.
  void forgetSaver() const;

 private:
  std::string saverName_;
  std::optional<std::string> savedSetting_;
};

// Puts an earlier copy of a saver (module and folder with one file) into a
// folder (the system or the Windows folder); returns the module's bytes.
std::string plantEarlierCopy(const std::string& folder, const std::string& saverName);

}  // namespace scenario

namespace scenario {

// Runs that close or open the display control panel find its window by
// title across the whole prefix: they take turns with the panel's own tests.
class DisplayPanelTurn {
 public:
  DisplayPanelTurn();
  ~DisplayPanelTurn();
  DisplayPanelTurn(const DisplayPanelTurn&) = delete;
  DisplayPanelTurn& operator=(const DisplayPanelTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
};

// The stand-in display panel ("rundll32.exe", which writes its command line
// to a log) put beside an installer, where the installer's panel command
// finds it first. `log` is the file it writes.
void placePanelStandIn(const std::string& installer, const std::string& log);

}  // namespace scenario

namespace scenario {

// A viewer for read-me documents of the extension ".scnreadme": the shell's
// default action for it copies the document to a file of this test
// program, which tells which document was opened (the prefix has no viewer
// of its own for text files).
class ReadMeViewer {
 public:
  ReadMeViewer();
  ~ReadMeViewer();
  ReadMeViewer(const ReadMeViewer&) = delete;
  ReadMeViewer& operator=(const ReadMeViewer&) = delete;

  // A read-me for a package (examples/common/readme.txt under that
  // extension), as the manifest names it.
  std::string document() const;
  // What the viewer was given, once it was (waits up to timeoutMs).
  std::string opened(int timeoutMs) const;

 private:
  std::string copy_;
};

}  // namespace scenario
