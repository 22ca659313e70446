// The install button and the installation run: the steps of the chain as
// this window supplies them (the order and conditions are install_run.cpp).
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "core/catalogue.h"
#include "core/run_flags.h"
#include "core/system_library.h"
#include "installer/fInstall.h"
#include "installer/fPreparingInstallWnd.h"
#include "installer/install_run.h"
#include "package/data_file.h"
#include "package/entry_extraction.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/display_panel.h"
#include "system/rollback_run.h"
#include "system/screen_saver_setup.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/screen_cursor.h"

namespace {

std::string slotName(int slot) { return entryNameOf(packageState().packageDirectory.entries[slot]); }

// Paints a window now, while the caller keeps the thread busy.
void repaintNow(HWND window) {
  if (window == nullptr) return;
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

class FormRunSteps final : public InstallRunSteps {
 public:
  explicit FormRunSteps(TInstallerForm& form) : form_(form) {}

  void setupFormForInstallation() override { form_.setupFormForInstallation(); }
  void startRecord() override { startRunRecord(packageState().saverName); }
  void closeDisplayProperties() override { ::closeDisplayProperties(); }
  // Quiet runs (and those shown in the preparing window) replace an earlier
  // copy without asking.
  InstallError checkExistingSaver() override {
    return ::checkExistingSaver(systemFolder(), packageState().saverName, form_.installMode != InstallMode::Quiet,
                                catalogueText(Text::AlreadyExistsOverwrite));
  }
  void repaintPreparingWindow() override {
    if (preparingInstallWnd != nullptr) repaintNow(preparingInstallWnd->handle());
  }
  InstallError extractInstallEntries() override {
    return ::extractInstallEntries(packageState().packageCopyPath, form_.hasReadMe);
  }
  InstallError readSaverSettings() override { return ::readSaverSettings(); }
  InstallError expandDataFile() override { return ::expandDataFile(); }
  InstallError writeSaverSettings() override { return ::writeSaverSettings(); }
  InstallError setActiveScreenSaver() override { return ::setActiveScreenSaver(slotName(Slot::Module)); }
  InstallError copyDocuments() override { return ::copyDocuments(form_.showLicense, form_.hasReadMe); }
  void openReadMe() override { form_.openReadMe(); }
  InstallError writeUninstallEntry() override { return ::writeUninstallEntry(packageState().saverName); }
  // A failed expansion leaves the data file open, and an open file can be
  // neither deleted nor taken with the working folder: it is closed first.
  void removeDataFileCopy() override {
    closeDataFile();
    removeFile(packageState().dataFileTempPath);
  }
  void removeInstalledFiles() override { form_.removeInstalledFiles(); }
  void endRecord(bool keep) override { reportNotRestored(endRunRecord(keep)); }
  void setupFormForInstallationComplete(InstallError result) override {
    form_.setupFormForInstallationComplete(result);
  }
  void showAbortStatus() override { form_.showStatus(catalogueText(Text::AbortedCleaningUp)); }
  void resetFormAfterAbort() override { form_.resetFormAfterAbort(); }

 private:
  TInstallerForm& form_;
};

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, const char*, const char*, const char*, const char*, int);

// shell32 is loaded by its full path the first time and kept: the shell may
// leave work of its own running in it after the call returns.
ShellExecuteFunction shellExecute() {
  static HMODULE shell = core::loadSystemLibrary("shell32.dll");
  return core::entry<ShellExecuteFunction>(shell, "ShellExecuteA");
}

}  // namespace

void TInstallerForm::installBtnClick() {
  RunFlags& flags = runFlags();
  if (flags.installing) return;
  flags.installing = true;
  flags.cancelRequested = false;
  const InstallError result = installScreenSaver();
  if (!flags.cancelRequested && result == err::Success) offerDisplayControlPanel();
  flags.installing = false;
  if (result == err::Success) closeAndTerminate();
}

InstallError TInstallerForm::installScreenSaver() {
  ui::HourGlass busy;
  FormRunSteps steps(*this);
  return runInstallScreenSaver(steps, runFlags());
}

void TInstallerForm::setupFormForInstallation() {
  if (installMode == InstallMode::Quiet) return;
  control<ui::TLabel>("labFile").setVisible(false);
  button("installBtn").setEnabled(false);
  button("cancelBtn").setVisible(true);
  ui::application().processMessages();
  showStatus(catalogueText(Text::InstallingScreenSaver));
  ui::application().processMessages();
}

// The document opens in the user's viewer; whether it did is not examined.
void TInstallerForm::openReadMe() {
  if (packageState().packageDirectory.header.hasReadMe == 0) return;
  const std::string path = packageState().installFolder + slotName(Slot::ReadMe);
  if (const ShellExecuteFunction execute = shellExecute()) {
    execute(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

void TInstallerForm::installButnClick() {}

void TInstallerForm::declineBtnClick() { closeAndTerminate(); }
