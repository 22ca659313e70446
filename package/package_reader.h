#pragma once
// Start-up reading of the package: the installer copies its own file into
// the working folder as "temp.dat", reads the header and directory from
// that copy in one 3,152-byte read, writes the compressor library (slot 1)
// out at once, and derives the saver's paths. Fills packageState(); runs
// after prepareFolders, in the order below.
#include "core/install_error.h"

// exePath from the running module; packageCopyPath = tempFolder +
// kPackageCopyName ("temp.dat").
void setInstallerPaths();

// A fresh copy of exePath at packageCopyPath. 0, err::FileBusy when an old
// copy stays, or the system's number when the copy fails; any failure is
// also reported (as err::SelfCopyFailed, naming the copy).
InstallError copyInstallerToTemp();

// Reads the directory at packageOffset of the copy, checks its names
// (checkPackageNames) and extracts slot 1. err::HeaderReadShort (reported)
// when the copy is too short for it; a copy that cannot be opened gives the
// system's number, reported naming the copy; err::UnsafePackageName from
// the names, before anything is written; otherwise what extracting slot 1
// gives (err::EmptySlot for an empty slot).
InstallError readPackageDirectory();

// The saver's name and every used slot's name in the directory as read
// (package_names.h), before anything is written: err::UnsafePackageName,
// reported naming the refused name, when one could name anything but a plain
// file in its folder (a separator, ":", "." or "..", a trailing dot or
// blank, a control character, a device name, a path too long), else 0.
// Needs the folders (prepareFolders) and the directory.
//
// The start-up needs no call of its own: readPackageDirectory makes this
// check right after the directory is read and returns its code, so the
// start-up ends with its verdict for that code as for any other step of
// it. Whatever reads or changes the directory in another way must call it
// before the first entry is extracted. Every extraction checks its own
// names again.
InstallError checkPackageNames();

// saverName, installFolder and dataFileTempPath from the directory.
void setSaverPaths();
