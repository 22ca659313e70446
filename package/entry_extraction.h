#pragma once
// Writes package entries out as files, each into the folder its kind
// selects, copied as stored or expanded through the compressor library.
// Everything reads the package copy (packageCopyPath), never the running
// executable.
#include <string>

#include "core/install_error.h"

class WinFile;

// One slot (0 to 10) from the open package file. With `withStatus` the
// status line reads "Writing screen saver files..." and the progress bar
// steps once. An old target that cannot be removed counts as written (0),
// except a ".scr" that stays (err::SaverBusy). Failures of ".dll" targets are
// reported, those of other targets only returned; always reported are an
// empty slot (err::EmptySlot, with an empty file name), a kind without a
// folder (err::EntryKindInvalid), a name that is not a plain file name
// (err::UnsafePackageName, nothing written), a target that cannot be created
// or written, and a file whose CRC-32 differs from the non-zero one its entry
// records (err::ChecksumMismatch; the file is deleted). A compressed entry
// writes at most `size` bytes: one that expands further is err::SizeMismatch.
InstallError extractEntry(WinFile& packageFile, int slot, bool withStatus);

// Start-up extractors, each opening the package copy for its own slot; an
// empty slot gives err::EmptySlot without a report. The picture's name takes
// its mode's extension first (pictureNameForMode), in the directory too.
InstallError extractInstallerPicture();  // slot 3
InstallError extractReadMe();            // slot 5
InstallError extractLicenseText();       // slot 4
InstallError extractFlashInstaller();    // slot 2

// The installation's entries: slots 5 (when the window's read-me flag
// `hasReadMe` is set) or 6 up to 10, stopping at the first failure or a
// cancel request.
InstallError extractInstallEntries(const std::string& packagePath, bool hasReadMe);

// Copies the licence text (when it was shown: the window's `showLicense`)
// and the read-me (when the package has one: `hasReadMe`) from the working
// folder into the install folder.
InstallError copyDocuments(bool showLicense, bool hasReadMe);
