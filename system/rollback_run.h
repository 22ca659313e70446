#pragma once
// The rollback record of the installation run in progress, kept on disk in
// the saver's journal (rollback::journalPath: the system folder + the
// saver's name + ".rollback"), and the finishing of one an interrupted run
// left behind. The record itself is rollback_record.h; this is where it
// meets the machine.
//
// During a recorded run nothing outside the working folder is deleted: what
// the run would delete or write over is moved aside instead, into the
// working folder's "rollback\" folder when that is on the original's
// volume, otherwise beside the original under a name no saver can have
// (rollback::besideBackupName). Each change is in the journal before it is
// made, and a move is a rename, so that at every moment each earlier file
// is either in its place or in a backup the journal names.
//
// Outside a recorded run every hook does nothing beyond the plain
// operation (deleting, as the design has it).
#include <string>
#include <vector>

#include "core/install_error.h"
#include "core/messages.h"

// --- The run ------------------------------------------------------------------

// From now until the record ends, the changes the run makes are recorded
// (the journal is made with the first of them).
void startRunRecord(const std::string& saverName);

// The hooks of the operations that change the machine.

// removeSaver's removal of an earlier module or folder: moved aside. A
// folder that cannot be renamed whole (a file in it is in use) is emptied
// item by item and what can be moved goes. 0 when nothing stays at `path`;
// err::FileBusy (a file) or err::GeneralFailure (a folder) when something
// does. Deletes (removeFile, removeFolderTree) where nothing is kept.
InstallError setAsideForRun(const std::string& path);

// The extraction's removal of an old target, with `attempts` attempts and
// removeFileRetrying's codes: moved aside (and the new file becomes the
// run's own) where it must be kept; deleted in the working folder, in what
// the run made itself, and outside a recorded run.
InstallError clearWayForFile(const std::string& path, int attempts);

// Before the run writes a file at `path` (a data-file entry, saver.dat, a
// document): an earlier file there that must be kept is moved aside first.
// 0, or the system's error number when it could not be: it must then not be
// written over.
InstallError keepBeforeWriting(const std::string& path);

// Before the run creates a folder and the missing folders above it.
void noteFolderCreation(const std::string& folder);

// Before system.ini's "SCRNSAVE.EXE" and the screen-saver switch change.
void noteActiveSaverSetting();

// Before the uninstall entry is written: its key under both roots.
void noteUninstallEntry(const std::string& saverName);

// --- Its end ----------------------------------------------------------------------

// Puts back everything the run changed, newest first, and ends the record:
// what could not be put back (reported once by the caller). A later call,
// or one without a record, does nothing.
std::vector<NotRestoredItem> undoRun();

// Ends the record: after a successful run (`keep`) the earlier copies moved
// aside are deleted; otherwise whatever is still recorded is put back, as
// undoRun does.
std::vector<NotRestoredItem> endRunRecord(bool keep);

// --- Start-up -----------------------------------------------------------------------

// Finishes the journal an interrupted run of this saver left (the installer
// was ended by force, or the machine went down): that run's changes are put
// back (or, when it had succeeded, its backups deleted), then the journal
// and that run's working folder go. Does nothing while another installer
// holds the journal. What could not be put back.
std::vector<NotRestoredItem> recoverInterruptedRun(const std::string& saverName);

// --- Close ------------------------------------------------------------------------

// Removes the working folder with everything in it, except backups an undo
// could not put back (the journal names them; the next run tries again).
void removeWorkingFolder(const std::string& folder);
