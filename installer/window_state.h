#pragma once
// What the installer window keeps of the package header for a run. The
// start-up fills the copies: `installMode` from the header ("/q" makes it 4),
// `hasReadMe` in every mode, `showLicense` only when the licence was shown.
// The steps that depend on the two flags receive them as arguments.
#include <cstdint>

struct InstallerWindowState {
  std::uint8_t installMode = 0;
  bool hasReadMe = false;
  bool showLicense = false;
};

InstallerWindowState& installerWindowState();
