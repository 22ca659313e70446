// The program entry: the preparing window first (it becomes the main
// window), then the installer window, whose creation runs the start-up; then
// the message loop until a window ends the application. A window that cannot
// be made ends the program at once, with its code as the exit code;
// otherwise the exit code is the quiet installation's result, or 0.
#include <windows.h>

#include <string>

#include "core/message_dialog.h"
#include "core/system_library.h"
#include "installer/fInstall.h"
#include "installer/fPreparingInstallWnd.h"
#include "ui/application.h"
#include "ui/message_dialog.h"

namespace {
const char* const kPreparingText = "Preparing installation...";

// The executable's file name without its folder: the name under which the
// user started it.
std::string executableFileName() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string name(path, n < sizeof path ? n : 0);
  const std::size_t slash = name.find_last_of("\\/:");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: none may come from the folder the
  // installer was started from, nor from the current folder.
  core::restrictLibrarySearch();
  setMessageDialog(ui::messageDlg);
  ui::TApplication& app = ui::application();
  app.initialize();
  app.setTitle(kPreparingText);

  TpreparingInstallWnd preparing;
  preparingInstallWnd = &preparing;
  const InstallError made = app.createForm(preparing);
  if (made != err::Success) {
    preparingInstallWnd = nullptr;
    return made;
  }
  preparing.setCaption(executableFileName());
  preparing.setMessage(kPreparingText);
  app.processMessages();

  TInstallerForm installer;
  InstallerForm = &installer;
  const InstallError installerMade = app.createForm(installer);
  if (installerMade == err::Success) app.run();
  // Also when the program ended otherwise (the preparing window's close box
  // during the start-up): the working folder does not stay behind.
  installer.closeForExit();
  const InstallError exitCode = installerMade != err::Success ? installerMade : installer.exitCode();
  InstallerForm = nullptr;
  preparingInstallWnd = nullptr;
  return exitCode;
}
