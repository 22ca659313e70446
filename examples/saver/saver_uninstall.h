#pragma once
// "/u": removes what the installer put into the system: the saver's folder,
// its entry in the list of installed programs (under whichever root holds
// it), the active-screen-saver setting of "system.ini" when it names this
// module, and the module itself when it lies in the system folder, where
// the installer put it. A running module cannot delete its own file: it is
// then deleted at the next start of Windows (NT: the system's list of
// pending deletions; 95, 98 and ME: WININIT.INI, wininit_rename.h).
//
// Everything is tried, whatever failed before; the result is the first
// failure's code: the system's error number, err::FileBusy for a file of the
// folder that stays, or err::UserAbort when the user said no (and then
// nothing is changed).
#include <string>

#include "core/install_error.h"
#include "examples/saver/saver_files.h"

struct UninstallResult {
  InstallError setting = err::Success;
  InstallError folder = err::Success;
  InstallError entry = err::Success;
  InstallError module = err::Success;
  // The module's file is left for the next start of Windows.
  bool moduleScheduled = false;
  InstallError first() const;
};

// Asks first (Yes/No through showMessage) unless `quiet`; reports a failure
// in an error dialog unless `quiet`.
InstallError uninstallSaver(const SaverFiles& files, bool quiet);

// The steps, without dialogs.
UninstallResult removeInstalledSaver(const SaverFiles& files);
InstallError removeActiveSaverSettingOf(const std::string& modulePath);
// Deletes the file now or, when it is in use, at the next start of Windows.
InstallError deleteNowOrAtRestart(const std::string& path, bool& scheduled);
