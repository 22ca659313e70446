// Not a test to run: a program linked the way the installer is linked
// (size-optimised, no exceptions, the installer's small runtime, static),
// which calls everything the installer calls in flash/, so that the build
// checks the image's imports against installer/imports.txt: zlib from its
// static library, OLE, the shell and version.dll loaded at run time.
#include <windows.h>

#include "flash/VLM_FlashUtils.h"
#include "flash/flash_panel.h"
#include "ui/application.h"
#include "ui/form.h"

namespace {

constexpr ui::FormDesc kForm = ui::form("linkForm", {0, 0, 352, 152});
constexpr ui::ControlDesc kControls[] = {flash::moviePanel("moviePanel1", {1, 1, 350, 150})};

class LinkForm : public ui::TForm {
 public:
  LinkForm() : TForm(kForm, kControls) {}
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
  ui::application().initialize();
  flash::FlashPanelKeyboard keyboard;
  ui::application().setMessageHook(&keyboard);
  LinkForm form;
  if (result == err::Success) result = form.create(ui::application().handle());
  if (result != err::Success) return result;
  TFlashPanel& panel = form.control<TFlashPanel>("moviePanel1");
  result = panel.playMovie(movie);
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
