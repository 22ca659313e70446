// Not a test to run: a program linked the way the installer is linked
// (size-optimised, no exceptions, the installer's small runtime, static),
// which calls everything the installer calls in flash/, so that the build
// checks the image's imports against installer/imports.txt: zlib from its
// static library, OLE, the shell and version.dll loaded at run time.
#include <windows.h>

#include "flash/VLM_FlashUtils.h"
#include "flash/flash_panel_logic.h"

namespace {

class NoWindow final : public FlashPanelHost {
 public:
  HWND panelHandle() const override { return nullptr; }
  void turnBlack() override {}
  void handlePendingMessage() override {}
};

int everything(const char* movie) {
  DetectedFlashPlayer player;
  detectFlashPlayer(kStartupProbeAttempts, player);
  FlashPlayerVersion required;
  InstallError result = requiredFlashVersion(0, required);
  if (result == err::Success) result = verifyFlashAXInstallerCanRunOnThisMachine(required.major);
  const FlashPlayerDecision decision = decideFlashPlayerUpdate(player, required, true);
  const bool locked = decision.removeOldControlFiles && removeOldFlashControlFiles();
  if (result == err::Success) result = decision.outcome(locked);
  if (result == err::Success && decision.runFlashInstaller) launchFlashInstallerAndWait("flashax7.exe", nullptr);
  NoWindow window;
  FlashPanelLogic panel(window);
  if (result == err::Success) result = panel.playMovie(movie);
  panel.focusMovie();
  panel.closeMovie();
  return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  // Does nothing without an argument: the build only wants the image.
  if (commandLine == nullptr || commandLine[0] == '\0') return 0;
  return everything(commandLine);
}
