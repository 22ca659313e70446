// The sample screen saver's entry: what the command line asks for (see
// saver_command.h), on the saver's own files (saver_files.h). The exit code
// is 0, or the code of what failed (for "/u", what uninstallSaver gives).
#include <windows.h>

#include "core/message_dialog.h"
#include "examples/saver/saver_command.h"
#include "examples/saver/saver_files.h"
#include "examples/saver/saver_scene.h"
#include "examples/saver/saver_uninstall.h"
#include "examples/saver/settings_dialog.h"
#include "ui/application.h"
#include "ui/message_dialog.h"

namespace {
int runScene(const SaverFiles& files, const SaverSettings& settings, const SaverCommand& command) {
  ui::application().initialize();
  SaverScene scene(files.saverName, mainMoviePath(files, settings));
  const InstallError made = command.mode == SaverMode::Screen
                                ? scene.showFullScreen()
                                : scene.showPreview(reinterpret_cast<HWND>(command.window));
  if (made != err::Success) return made;
  ui::application().run();
  return err::Success;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const SaverCommand command = parseSaverCommand(commandLine != nullptr ? commandLine : "");
  const SaverFiles files = saverFilesOfThisModule();
  // Without its record the saver still runs: no movie, its name on black.
  SaverSettings settings;
  if (readSaverSettings(files, settings) != err::Success) settings = SaverSettings{};
  switch (command.mode) {
    case SaverMode::Screen:
    case SaverMode::Preview:
      return runScene(files, settings, command);
    case SaverMode::Settings:
      ui::application().initialize();
      return runSettingsDialog(files, settings);
    case SaverMode::Uninstall:
      ui::application().initialize();
      setMessageDialog(ui::messageDlg);
      return uninstallSaver(files, command.quiet);
    case SaverMode::Nothing:
      break;
  }
  return 0;
}
