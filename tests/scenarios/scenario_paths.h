#pragma once
// Where a scenario finds what the build made, as Windows paths (the build
// passes them in as host paths).
#include <string>

namespace scenario::paths {

std::string stub();        // the installer stub, saverinst.exe
std::string compressor();  // impborl.dll
std::string saverpack();   // saverpack.exe
std::string examples();    // examples/
std::string uidriver();    // uidriver.exe
std::string sampleSaver();  // the sample screen saver, sample-saver.scr
// The stand-in display panel, a "rundll32.exe" that logs its command line
// and opens a "Display Properties" window.
std::string panelStandIn();
// The stand-in player control and its installer for a player major version
// (6 to 9).
std::string standinPlayer(int major);
std::string standinInstaller(int major);

}  // namespace scenario::paths
