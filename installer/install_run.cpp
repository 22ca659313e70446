#include "installer/install_run.h"

namespace {

class Run {
 public:
  Run(InstallRunSteps& steps, RunFlags& flags) : steps_(steps), flags_(flags) {}

  InstallError operator()() {
    steps_.setupFormForInstallation();
    steps_.startRecord();
    if (!flags_.cancelRequested) steps_.closeDisplayProperties();
    if (!flags_.cancelRequested) checkExistingSaver();
    if (clear()) result_ = steps_.extractInstallEntries();
    if (clear()) result_ = steps_.readSaverSettings();
    if (clear()) result_ = steps_.expandDataFile();
    if (clear()) result_ = steps_.writeSaverSettings();
    if (clear()) systemIniResult_ = steps_.setActiveScreenSaver();
    if (clear()) result_ = steps_.copyDocuments();
    if (clear()) steps_.openReadMe();
    if (clear()) writeUninstallEntry();
    steps_.removeDataFileCopy();
    // A system.ini failure undoes the run too: kept, its files would stand
    // where the earlier copy of the saver belongs.
    if ((result_ != err::Success && result_ != err::UserAbort) || systemIniResult_ != err::Success) {
      steps_.removeInstalledFiles();
    }
    if (!flags_.cancelRequested && systemIniResult_ != err::Success) result_ = systemIniResult_;
    // Kept as soon as the run has succeeded: a cancel clicked during the
    // completion screen, or the program ended there, undoes nothing.
    const bool keep = result_ == err::Success && !flags_.cancelRequested;
    if (keep) steps_.endRecord(true);
    finish();
    if (!keep) steps_.endRecord(false);
    return result_;
  }

 private:
  bool clear() const { return !flags_.cancelRequested && result_ == err::Success; }

  void checkExistingSaver() {
    result_ = steps_.checkExistingSaver();
    if (result_ == err::UserAbort) flags_.cancelRequested = true;
    steps_.repaintPreparingWindow();
  }

  void writeUninstallEntry() {
    steps_.writeUninstallEntry();
    result_ = err::Success;
  }

  void finish() {
    if (!flags_.cancelRequested) {
      steps_.setupFormForInstallationComplete(result_);
      return;
    }
    steps_.showAbortStatus();
    if (result_ != err::UserAbort) steps_.removeInstalledFiles();
    steps_.resetFormAfterAbort();
  }

  InstallRunSteps& steps_;
  RunFlags& flags_;
  InstallError result_ = err::Success;
  InstallError systemIniResult_ = err::Success;
};

}  // namespace

InstallError runInstallScreenSaver(InstallRunSteps& steps, RunFlags& flags) { return Run(steps, flags)(); }
