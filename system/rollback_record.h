#pragma once
// The rollback record of an installation run: every change the run makes
// outside its working folder, in order, written to a journal before the
// change is made, so that a failed or cancelled run (or the next run, after
// a crash) can put the machine back as it found it.
//
// What is recorded:
//   - a file or folder the run creates (a folder: the topmost one it made);
//   - a file or folder the run moves aside instead of deleting it, and
//     where to (its backup);
//   - system.ini's "SCRNSAVE.EXE" and the screen-saver switch before the
//     run changes them;
//   - the uninstall key under each root before the run writes it;
//   - marks: a change that needs nothing more (undone, or its backup gone),
//     and that everything before is kept (the run succeeded).
//
// Journal format (little-endian), append-only:
//
//   "SVRJ" u32 version (1)
//   record*:  u32 n | body (n bytes) | u32 CRC-32 of the body
//   body:     u8 kind | u8 present | u32 number | str path | str backup |
//             str text | u32 count | (str name | u32 type | str data)*
//   str:      u32 length | bytes
//
// A crash can tear the last record; reading stops at the first record that
// is short or whose CRC-32 differs, and everything after it is ignored: a
// change is only made once its record is whole on disk.
//
// Portable: the file system, system.ini, the switch and the registry are
// reached through Machine, the journal file through Journal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/messages.h"

namespace rollback {

enum class ChangeKind : std::uint8_t {
  RunStarted = 1,          // path: the run's working folder
  CreatedFile = 2,         // path
  CreatedFolder = 3,       // path
  MovedAside = 4,          // path, now at backup
  ActiveSaverSetting = 5,  // present, text: "SCRNSAVE.EXE" of system.ini before
  ScreenSaverSwitch = 6,   // present: whether the screen saver was switched on
  UninstallKey = 7,        // number: RegistryRoot, path: the key, present, values
  Settled = 8,             // number: the index of a change that needs nothing more
  Committed = 9,           // every change before it is kept
};

enum class RegistryRoot : std::uint32_t { LocalMachine = 0, CurrentUser = 1 };

struct RegistryValue {
  std::string name;
  std::uint32_t type = 0;
  std::string data;
  bool operator==(const RegistryValue&) const = default;
};

// A registry key as it was: absent, or present with its values (sorted by
// name, letter case aside).
struct KeyState {
  bool present = false;
  std::vector<RegistryValue> values;
  bool operator==(const KeyState&) const = default;
};

void sortValues(KeyState& key);

struct Change {
  ChangeKind kind = ChangeKind::RunStarted;
  bool present = false;
  std::uint32_t number = 0;
  std::string path;
  std::string backup;
  std::string text;
  std::vector<RegistryValue> values;
  bool operator==(const Change&) const = default;
};

Change runStarted(const std::string& workingFolder);
Change createdFile(const std::string& path);
Change createdFolder(const std::string& path);
Change movedAside(const std::string& path, const std::string& backup);
Change activeSaverSetting(const std::optional<std::string>& value);
Change screenSaverSwitch(bool active);
Change uninstallKey(RegistryRoot root, const std::string& key, const KeyState& state);

// --- Journal format -------------------------------------------------------

inline constexpr std::size_t kJournalHeaderSize = 8;

std::vector<std::uint8_t> journalHeader();
// One record, ready to be appended.
std::vector<std::uint8_t> encodeRecord(const Change& change);

struct JournalContents {
  bool isJournal = false;        // the header is ours
  std::vector<Change> records;   // the whole records, in order
  std::size_t intactLength = 0;  // where the whole records end
};

JournalContents decodeJournal(std::span<const std::uint8_t> bytes);

// --- Paths ------------------------------------------------------------------

// Whether `path` is `folder` or lies below it (letter case aside; `folder`
// with or without its trailing backslash).
bool isWithin(const std::string& path, const std::string& folder);

// "C:\" or "\\server\share\" of an absolute path; empty otherwise.
std::string volumeRoot(const std::string& path);
bool onSameVolume(const std::string& a, const std::string& b);

// A backup beside the original: its name with ".rollback" and a number
// appended. No saver's module (".scr") or folder (" dir") ends so.
std::string besideBackupName(const std::string& original, int number);

// The journal of a saver's runs, at a fixed place the next run of the same
// installer finds: the system folder + the saver's name + ".rollback".
std::string journalPath(const std::string& systemFolder, const std::string& saverName);

// A working folder "KRX<n>" (n from 1 to 1000) directly below `tempBase`.
bool isWorkingFolderOf(const std::string& folder, const std::string& tempBase);

// Where a run of the saver may have made changes: the changes an adopted
// journal holds are acted on only within these.
struct Places {
  std::string systemFolder;  // each ending with a backslash
  std::string windowsFolder;
  std::string tempBase;  // the folder the working folders are made in
  std::string saverName;
};

// Whether a change read from a journal stays within the places a run of the
// saver uses: files directly in the system folder or in the saver's folder
// there, the saver's module and folder in the Windows folder, backups in the
// working folders' base or beside their original.
bool withinPlaces(const Change& change, const Places& places);

// --- The record -------------------------------------------------------------

// The journal file: appends are on disk when append returns true.
class Journal {
 public:
  virtual bool append(std::span<const std::uint8_t> bytes) = 0;

 protected:
  ~Journal() = default;
};

// What undo and commit change.
class Machine {
 public:
  virtual bool exists(const std::string& path) = 0;
  // Renames a file or folder, making the missing folders above `to`.
  virtual bool move(const std::string& from, const std::string& to) = 0;
  // Deletes a file or a folder with everything in it; true when it is gone.
  virtual bool remove(const std::string& path) = 0;
  virtual std::optional<std::string> activeSaverSetting() = 0;
  virtual bool setActiveSaverSetting(const std::optional<std::string>& value) = 0;
  virtual bool screenSaverActive() = 0;
  virtual bool setScreenSaverActive(bool active) = 0;
  virtual KeyState uninstallKey(RegistryRoot root, const std::string& key) = 0;
  virtual bool setUninstallKey(RegistryRoot root, const std::string& key, const KeyState& state) = 0;

 protected:
  ~Machine() = default;
};

// The root's name as the registry editor shows it, then the key.
std::string keyName(RegistryRoot root, const std::string& key);

class Record {
 public:
  // The journal each change is written to first; nullptr (or a journal
  // that refused a write) keeps the record in memory only.
  void attach(Journal* journal) { journal_ = journal; }
  bool journalled() const { return journal_ != nullptr; }

  // Takes up the records of an earlier journal (its changes and marks).
  void adopt(const std::vector<Change>& records);

  // Writes the change to the journal, then keeps it; its index.
  std::size_t note(const Change& change);
  // The change needs nothing more (a move that did not happen).
  void settle(std::size_t index);

  // Puts back everything not kept, newest first; what could not be put
  // back, each named once. A backup that cannot go back stays where it is,
  // and so does its change: the record is then not settled.
  std::vector<NotRestoredItem> undo(Machine& machine);
  // Keeps everything recorded: the Committed mark first, then the backups
  // of kept moves are deleted. One that cannot be deleted stays recorded.
  void commit(Machine& machine);
  // Deletes the backups of what an earlier commit kept (after a crash).
  void finishCommitted(Machine& machine);

  // Nothing left to undo or delete: the journal can go.
  bool settled() const;
  // Whether something is recorded that is not yet kept.
  bool hasOpenChanges() const;
  // A path the run made itself: a file it created, or within a folder it
  // created, and not undone.
  bool madeByRun(const std::string& path) const;
  // The backups still recorded (not settled).
  std::vector<std::string> pendingBackups() const;
  // Marks changes outside the places as settled, naming each (they are
  // not acted on).
  std::vector<NotRestoredItem> dropOutside(const Places& places);

  const std::vector<Change>& records() const { return records_; }

 private:
  bool isSettled(std::size_t index) const;
  void undoOne(std::size_t index, Machine& machine, std::vector<NotRestoredItem>& failed);
  void mark(std::size_t index);

  std::vector<Change> records_;
  std::vector<bool> settled_;
  std::size_t committedBefore_ = 0;  // records before this index are kept
  Journal* journal_ = nullptr;
};

}  // namespace rollback
