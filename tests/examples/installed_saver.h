#pragma once
// The sample saver as the installer leaves it, for the Wine tests of the
// module: the built module copied into the system folder under a name no
// other test uses, its folder with the sample movie and the settings record
// naming it, and (when asked) the uninstall key and the system.ini entry.
// Whatever of it is left is removed when the object goes.
#include <windows.h>

#include <optional>
#include <string>

#include "tools/uidriver/uidriver.h"

namespace sample {

class InstalledSaver {
 public:
  explicit InstalledSaver(const std::string& base);
  ~InstalledSaver();
  InstalledSaver(const InstalledSaver&) = delete;
  InstalledSaver& operator=(const InstalledSaver&) = delete;

  const std::string& name() const { return name_; }
  const std::string& modulePath() const { return modulePath_; }  // C:\...\system32\NAME.scr
  const std::string& folder() const { return folder_; }          // with a trailing backslash
  std::string shortModulePath() const;

  // The key the installer writes, under one root.
  void writeUninstallKey(HKEY root) const;
  bool hasUninstallKey(HKEY root) const;

  // Starts the module with the arguments (under a Windows version that Wine
  // reports to it: "win98", ...; empty for the prefix's own).
  std::optional<uidriver::Process> start(const std::string& arguments, const std::string& windowsVersion = "") const;
  // Runs it to its end: its exit code, or nothing when it did not end in time.
  std::optional<DWORD> run(const std::string& arguments, const std::string& windowsVersion = "") const;

 private:
  std::string name_;
  std::string modulePath_;
  std::string folder_;
};

// The sample movie's sky, as the saver paints it without a player.
inline constexpr std::uint32_t kSkyColour = 0x0B1A3A;
}  // namespace sample
