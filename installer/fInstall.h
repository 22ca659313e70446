#pragma once
// The installer window (TInstallerForm). Its creation runs the whole
// start-up (copy, package, mode, Flash Player, layout, presentation) and
// ends in one of four ways: ready and waiting for "Install", a quiet
// installation, an installation shown in the preparing window, or a
// verdict. Its buttons then run the installation, cancel it, or leave.
//
// One file per job:
//   fInstall_form.cpp      the form resource (controls, events) and lifetime
//   fInstall_layout.cpp    caption, licence or plain layout, size, re-layout
//   fInstall_startup.cpp   FormCreate and the start-up's steps
//   fInstall_flash.cpp     the Flash Player steps and the movie panel
//   fInstall_present.cpp   picture or movie, the installations the start-up
//                          runs itself, and the four endings
//   fInstall_run.cpp       the install button and the installation run
//   fInstall_feedback.cpp  status line, progress, pause, completion screen
//   fInstall_close.cpp     cancel, abort, clean-up and closing
#include <cstdint>
#include <string>
#include <vector>

#include "core/feedback.h"
#include "core/install_error.h"
#include "core/messages.h"
#include "flash/flash_panel.h"
#include "flash/flash_player_decision.h"
#include "ui/application.h"
#include "ui/form.h"

namespace ui {
class TButton;
class TProgressBar;
}  // namespace ui

class TInstallerForm : public ui::TForm, private InstallerFeedback, private ui::MessageHook {
 public:
  TInstallerForm();
  ~TInstallerForm() override;

  // The process exit code: a quiet installation's result, or the code of a
  // quiet start-up's verdict; otherwise 0.
  InstallError exitCode() const { return exitCode_; }
  // Closes the window the way every ending does (FormClose) unless it is
  // closed already: whatever ended the program, the working folder goes.
  void closeForExit();

  // The handlers the event table names (as the form resource connects them).
  void installBtnClick();
  void doneBtnClick();
  void cancelBtnClick();
  void installButnClick();
  void declineBtnClick();
  void pauseTimerTimer();

  // The window's state, filled by the start-up.
  std::uint8_t installMode = 0;
  bool showLicense = false;
  bool hasReadMe = false;
  bool runFlashInstaller = false;
  bool oldFlashControlLocked = false;
  std::int32_t requiredFlashMajor = 0;
  std::int32_t requiredFlashRevision = 0;

  // The window's operations as the run, the feedback and the tests reach
  // them.
  void setInstallCaption(const std::string& saverName);
  InstallError layOutWindow();
  void sizeForm();
  void fitFormHeight();
  InstallError installScreenSaver();
  void setupFormForInstallation();
  void openReadMe();
  void showStatus(const std::string& text) override;
  void stepProgress() override;
  void pause();
  void setupFormForInstallationComplete(InstallError result);
  void offerDisplayControlPanel();
  void resetFormAfterAbort();
  void removeInstalledFiles();

 protected:
  void formCreate() override { FormCreate(); }
  void formShow() override { FormShow(); }
  void formResize() override { FormResize(); }
  bool formCloseQuery() override { return FormCloseQuery(); }
  void formClose() override { FormClose(); }

 private:
  // The start-up's locals, shared by its steps.
  struct Startup {
    InstallError result = err::Success;
    bool quiet = false;
    bool quietBySwitch = false;
    bool installedWithStatusWindow = false;
    DetectedFlashPlayer player;
    bool ok() const { return result == err::Success; }
  };

  void FormCreate();
  void FormShow();
  void FormResize();
  bool FormCloseQuery();
  void FormClose();
  void ApplicationEvents1Message(MSG& message, bool& handled);
  void onMessage(MSG& message, bool& handled) override { ApplicationEvents1Message(message, handled); }

  // Start-up (fInstall_startup.cpp).
  void initializeInstaller();
  void resetStartup(Startup& s);
  void readModeAndCommandLine(Startup& s);
  void finishInterruptedRun();
  void extractReadMeWhenCarried(Startup& s);
  void captionAndTitle();
  void placeWindow();
  // Flash Player (fInstall_flash.cpp).
  void detectFlashPlayer(Startup& s);
  InstallError requireFlashVersion();
  InstallError verifyWindowsForPlayerInstaller();
  InstallError extractFlashInstallerWhenCarried();
  void decideFlashPlayerUpdate(Startup& s);
  void runFlashInstallerWhenNeeded(Startup& s);
  InstallError installFlashPlayer(const std::string& installerName);
  InstallError playMovie(const std::string& path);
  void focusMovie();
  void closeMovie();
  // Presentation and endings (fInstall_present.cpp).
  void present(Startup& s);
  void presentPicture();
  void presentMovie(Startup& s);
  InstallError installWithStatusWindow();
  void installQuietly();
  void endStartup(const Startup& s);
  void closeAndTerminate();
  // Layout (fInstall_layout.cpp).
  InstallError layOutLicense();
  void layOutPlain();
  void placeInstallButton();

  ui::TButton& button(const char* name) const;
  ui::TProgressBar& progressBar() const;

  // The player's keys reach it through the message hook as well.
  flash::FlashPanelKeyboard movieKeys_;
  InstallError exitCode_ = err::Success;
  bool formClosed_ = false;
};

// Set by the program entry.
extern TInstallerForm* InstallerForm;

// openDisplayControlPanel under the application's hourglass.
void openDisplayControlPanelBusy(bool offeredByPackage);

// The one report of what an undone run could not put back; nothing when
// everything went back.
void reportNotRestored(const std::vector<NotRestoredItem>& items);
