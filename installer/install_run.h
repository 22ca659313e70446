#pragma once
// The installation run's order and the conditions between its steps
// (installScreenSaver), apart from what each step does. The installer
// window supplies the steps (fInstall_run.cpp); tests supply recording
// ones.
//
// Which result counts:
//   - a step marked "if clear" runs only while no cancel was requested and
//     the run result is still 0; its code becomes the run result;
//   - the system.ini step's code is held apart: the chain goes on after it,
//     and it becomes the run result after the clean-up;
//   - the uninstall entry's result is ignored;
//   - err::UserAbort (the overwrite question answered Cancel) requests the
//     cancel and removes nothing.
//
// Everything the run changes is recorded as it goes (the rollback record):
// a failed run, a system.ini failure among them, and a cancelled one put the
// machine back as they found it, earlier copy of the saver included; only
// a successful run keeps what it did.
#include "core/install_error.h"
#include "core/run_flags.h"

class InstallRunSteps {
 public:
  virtual void setupFormForInstallation() = 0;
  // From here on the run's changes are recorded.
  virtual void startRecord() = 0;
  virtual void closeDisplayProperties() = 0;
  // The earlier copy of the saver and the install folder: err::UserAbort
  // when the user keeps the earlier copy.
  virtual InstallError checkExistingSaver() = 0;
  virtual void repaintPreparingWindow() = 0;
  virtual InstallError extractInstallEntries() = 0;
  virtual InstallError readSaverSettings() = 0;
  virtual InstallError expandDataFile() = 0;
  virtual InstallError writeSaverSettings() = 0;
  virtual InstallError setActiveScreenSaver() = 0;
  virtual InstallError copyDocuments() = 0;
  virtual void openReadMe() = 0;
  virtual InstallError writeUninstallEntry() = 0;
  // The data file's temporary copy (the data file closed first, should a
  // failed expansion have left it open), without any message.
  virtual void removeDataFileCopy() = 0;
  // Puts back everything the run changed (once; later calls do nothing),
  // reporting what could not be.
  virtual void removeInstalledFiles() = 0;
  // The end of the record: a successful run's is kept before its completion
  // screen (the earlier copies moved aside are deleted); otherwise, after
  // the abort, whatever is left is put back.
  virtual void endRecord(bool keep) = 0;
  virtual void setupFormForInstallationComplete(InstallError result) = 0;
  // "Installation Aborted. Cleaning up files..."
  virtual void showAbortStatus() = 0;
  virtual void resetFormAfterAbort() = 0;

 protected:
  ~InstallRunSteps() = default;
};

// Runs the chain and its ending (completion screen, or the abort texts and
// clean-up); returns the run result: 0, err::UserAbort, or the code that
// ended it. 0 also after a cancel that came before any failure.
InstallError runInstallScreenSaver(InstallRunSteps& steps, RunFlags& flags);
