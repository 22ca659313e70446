#pragma once
// The start-up's decisions that need no window: the quiet switch, what the
// content area presents for a mode, and which of the four endings a start-up
// takes. The start-up itself is TInstallerForm::initializeInstaller.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/install_error.h"

// "/q" in any letter case, as a whole argument; "-q", "/quiet" and the like
// are not it.
bool isQuietSwitch(std::string_view argument);

// Whether any argument is the quiet switch. `arguments` holds the
// arguments only, without the program's own name.
bool quietSwitchGiven(std::span<const char* const> arguments);

// What the content area shows for the window's install mode.
enum class Presentation : std::uint8_t {
  Picture,  // modes 1 (bitmap) and 8 (JPEG): the picture in bmpPanel
  Movie,    // modes 2 and 3: the movie in moviePanel1
  Nothing,  // every other mode: the empty white movie panel
};
Presentation presentationFor(std::uint8_t installMode);

// Slot 3 is extracted unless the package's own mode byte is quiet: "/q"
// with a picture or movie package still extracts it, a quiet package needs
// none.
bool extractsInstallerPicture(std::uint8_t headerInstallMode);

enum class StartupEnding : std::uint8_t {
  Verdict,            // a step failed: its message, then the program ends
  AfterStatusWindow,  // the movie could not play and the installation ran
  Quiet,              // the quiet installation ran
  Ready,              // the window is shown and waits for the user
};
StartupEnding startupEnding(InstallError startupResult, bool installedWithStatusWindow, bool quiet);

// After a quiet installation the display control panel is opened (when the
// package offers it) only for a package that is quiet by its own mode
// byte, never for "/q".
bool opensDisplayPanelAfterQuietInstall(bool quietBySwitch);
