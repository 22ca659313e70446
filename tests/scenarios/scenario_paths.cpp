/*
 * Converts the build's host paths, passed in as macros, into Windows paths through
 * uidriver::windowsPath, one function per built file or folder.
 */
#include "tests/scenarios/scenario_paths.h"

#include "tools/uidriver/uidriver.h"

namespace scenario::paths {

std::string stub() { return uidriver::windowsPath(SAVER_SCENARIO_STUB); }
std::string compressor() { return uidriver::windowsPath(SAVER_SCENARIO_COMPRESSOR); }
std::string saverpack() { return uidriver::windowsPath(SAVER_SCENARIO_SAVERPACK); }
std::string examples() { return uidriver::windowsPath(SAVER_SCENARIO_EXAMPLES); }
std::string uidriver() { return uidriver::windowsPath(SAVER_SCENARIO_UIDRIVER); }
std::string sampleSaver() { return uidriver::windowsPath(SAVER_SCENARIO_SAMPLE_SAVER); }
std::string panelStandIn() { return uidriver::windowsPath(SAVER_SCENARIO_PANEL_STANDIN); }

std::string standinPlayer(int major) {
  // The major version is spliced into the file name: 7 gives ".../standin_player_7.ocx", and the
  // installer below gives "flashax7.exe".
  return uidriver::windowsPath(std::string(SAVER_SCENARIO_STANDIN_DIR) + "/standin_player_" + std::to_string(major) +
                               ".ocx");
}

std::string standinInstaller(int major) {
  return uidriver::windowsPath(std::string(SAVER_SCENARIO_STANDIN_DIR) + "/flashax" + std::to_string(major) + ".exe");
}

}  // namespace scenario::paths
