// The rollback record: a run's changes journalled before they are made, put
// back newest first, kept on success; and the journal an interrupted run
// leaves (a crash between any two of its steps, also while it is undone or
// committed) brought back to the machine as it was found. The machine and
// the journal file are fakes that keep everything in memory.
#include "system/rollback_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using namespace rollback;

// The fixed places a run may touch, written in lower case with trailing backslashes; places()
// passes them, together with kSaver, to the record.
const std::string kSystem = "c:\\win\\system\\";
const std::string kWindows = "c:\\win\\";
const std::string kTempBase = "c:\\temp\\";
// The run's working folder "krx1" lies directly under kTempBase, the form that isWorkingFolderOf
// accepts. Backups go into its "rollback" subfolder.
const std::string kWorking = "c:\\temp\\krx1\\";
const std::string kSaver = "night";
const std::string kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\night";
// The content that marks an entry as a folder rather than a file in FakeMachine::entries.
const char* const kFolder = "\x01folder";

// backup(3), for example, is "c:\\temp\\krx1\\rollback\\3".
std::string backup(int n) { return kWorking + "rollback\\" + std::to_string(n); }

// Files (path to contents) and folders (kFolder), system.ini's setting, the
// switch and the uninstall keys. `locked` paths (and folders holding one)
// can be neither moved nor removed; after `actionsLeft` reaches 0 every
// action fails, as if the machine had gone down.
struct FakeMachine final : Machine {
  // The map is flat: a folder's contents are separate keys below its path, found through isWithin.
  std::map<std::string, std::string> entries;
  std::optional<std::string> setting;
  bool active = false;
  std::map<std::pair<RegistryRoot, std::string>, KeyState> keys;
  std::set<std::string> locked;
  bool settingLocked = false;
  // Both -1 and any negative value mean unlimited; a positive value counts down with each action.
  int actionsLeft = -1;

  // Only the machine's state is compared, not locked, settingLocked or actionsLeft, so injected
  // faults never make two machines differ.
  bool operator==(const FakeMachine& other) const {
    return entries == other.entries && setting == other.setting && active == other.active && keys == other.keys;
  }

  bool exists(const std::string& path) override { return entries.count(path) != 0; }
  // act() comes first, so even a refused move uses up an action. The move is refused when the
  // source is missing or holds a lock, or when the target exists.
  bool move(const std::string& from, const std::string& to) override {
    if (!act() || holdsLocked(from) || !exists(from) || exists(to)) return false;
    std::map<std::string, std::string> moved;
    for (auto it = entries.begin(); it != entries.end();) {
      if (isWithin(it->first, from)) {
        // Each key is rebased onto the target. Moving "c:\\win\\night dir" to backup(2) turns its
        // "\\old.txt" entry into backup(2) + "\\old.txt".
        moved[to + it->first.substr(from.size())] = it->second;
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
    entries.insert(moved.begin(), moved.end());
    return true;
  }
  // Removing a missing path succeeds. The path and everything within it go together.
  bool remove(const std::string& path) override {
    if (!act() || holdsLocked(path)) return false;
    std::erase_if(entries, [&](const auto& entry) { return isWithin(entry.first, path); });
    return true;
  }
  std::optional<std::string> activeSaverSetting() override { return setting; }
  bool setActiveSaverSetting(const std::optional<std::string>& value) override {
    if (!act() || settingLocked) return false;
    setting = value;
    return true;
  }
  bool screenSaverActive() override { return active; }
  bool setScreenSaverActive(bool on) override {
    if (!act()) return false;
    active = on;
    return true;
  }
  // operator[] stores a default KeyState for a key never set, and that stored entry then takes
  // part in equality.
  KeyState uninstallKey(RegistryRoot root, const std::string& key) override { return keys[{root, key}]; }
  bool setUninstallKey(RegistryRoot root, const std::string& key, const KeyState& state) override {
    if (!act()) return false;
    keys[{root, key}] = state;
    return true;
  }

  // Uses up one action unless the limit is negative; at 0 every action fails.
  bool act() {
    if (actionsLeft == 0) return false;
    if (actionsLeft > 0) --actionsLeft;
    return true;
  }
  // A path holds a lock when any locked path lies within it, so a folder that contains a locked
  // file can be neither moved nor removed.
  bool holdsLocked(const std::string& path) const {
    for (const std::string& lock : locked) {
      if (isWithin(lock, path)) return true;
    }
    return false;
  }
  // The backups a run leaves in its working folder.
  bool holdsBackups() const {
    // Any entry at or below the working folder's "rollback" counts, including that folder itself.
    for (const auto& entry : entries) {
      if (isWithin(entry.first, kWorking + "rollback")) return true;
    }
    return false;
  }
};

// The journal file: its bytes; after `appendsLeft` reaches 0 it takes no
// more, as if the machine had gone down (or the disk were full).
struct FakeJournal final : Journal {
  // Starts with journalHeader(), so decodeJournal accepts it as a journal even before any record
  // is written.
  std::vector<std::uint8_t> bytes = journalHeader();
  int appendsLeft = -1;

  // A refused record writes no bytes at all; appendsLeft counts down the same way as actionsLeft.
  bool append(std::span<const std::uint8_t> record) override {
    if (appendsLeft == 0) return false;
    if (appendsLeft > 0) --appendsLeft;
    bytes.insert(bytes.end(), record.begin(), record.end());
    return true;
  }
};

// The values go through sortValues, as every key these tests compare does.
KeyState earlierKey() {
  KeyState key{true, {{"DisplayName", 1, "Night Screen Saver"}, {"UninstallString", 1, "old.scr /u"}}};
  sortValues(key);
  return key;
}

// An earlier copy of the saver in both folders, its setting, its key.
FakeMachine earlierMachine() {
  FakeMachine machine;
  machine.entries = {{kSystem + "night.scr", "earlier module"},
                     {kSystem + "night dir", kFolder},
                     {kSystem + "night dir\\old.txt", "earlier"},
                     {kWindows + "night.scr", "earlier windows module"},
                     {kWindows + "night dir", kFolder},
                     {kWindows + "night dir\\old.txt", "earlier windows"},
                     {kWorking, kFolder}};
  machine.setting = "C:\\WIN\\SYSTEM\\EARLIER.SCR";
  machine.keys[{RegistryRoot::LocalMachine, kKey}] = earlierKey();
  // A default entry for the user key, the same one that a read through uninstallKey would store,
  // so reading that key leaves the machine equal to this one.
  machine.keys[{RegistryRoot::CurrentUser, kKey}] = KeyState{};
  return machine;
}

// One step of a run: the change it records (if any) and what it does.
struct Step {
  // Empty for a step that is not recorded on its own.
  std::optional<Change> change;
  std::function<void(FakeMachine&)> apply;
};

// Twelve steps: start the run, move four earlier items to backups 1 to 4, make the folder and the
// module, write the movie, change the setting, switch the saver on, write the machine key and look
// at the user key. Each recorded change carries the state from before the step.
std::vector<Step> updateRun() {
  const auto moveTo = [](const std::string& from, int n) {
    // Each move is recorded as movedAside with its numbered backup, and the same backup path is
    // used for the move itself.
    return Step{movedAside(from, backup(n)), [from, n](FakeMachine& m) { m.move(from, backup(n)); }};
  };
  KeyState newKey{true, {{"DisplayName", 1, "Night Screen Saver"}, {"UninstallString", 1, "new.scr /u"}}};
  return {
      {runStarted(kWorking), [](FakeMachine&) {}},
      moveTo(kWindows + "night.scr", 1),
      moveTo(kWindows + "night dir", 2),
      moveTo(kSystem + "night.scr", 3),
      moveTo(kSystem + "night dir", 4),
      {createdFolder(kSystem + "night dir\\"), [](FakeMachine& m) { m.entries[kSystem + "night dir"] = kFolder; }},
      {createdFile(kSystem + "night.scr"), [](FakeMachine& m) { m.entries[kSystem + "night.scr"] = "new module"; }},
      // Inside a folder the run made: not recorded on its own.
      {std::nullopt, [](FakeMachine& m) { m.entries[kSystem + "night dir\\night.swf"] = "movie"; }},
      {activeSaverSetting(std::string("C:\\WIN\\SYSTEM\\EARLIER.SCR")),
       [](FakeMachine& m) { m.setting = "C:\\WIN\\SYSTEM\\NIGHT.SCR"; }},
      {screenSaverSwitch(false), [](FakeMachine& m) { m.active = true; }},
      {uninstallKey(RegistryRoot::LocalMachine, kKey, earlierKey()),
       [newKey](FakeMachine& m) {
         m.keys[{RegistryRoot::LocalMachine, kKey}] = newKey;
       }},
      {uninstallKey(RegistryRoot::CurrentUser, kKey, KeyState{}), [](FakeMachine&) {}},
  };
}

// Runs the first `steps` steps, each recorded before it is made; with
// `recordedOnly` the last step's change is recorded but not made (the
// crash came between the two).
void runSteps(Record& record, FakeMachine& machine, std::size_t steps, bool recordedOnly = false) {
  const std::vector<Step> run = updateRun();
  // The check against run.size() keeps a step count larger than the run within the run.
  for (std::size_t n = 0; n < steps && n < run.size(); ++n) {
    if (run[n].change) record.note(*run[n].change);
    // Only the last step's change is skipped, so the journal already holds that change, as if the
    // crash came just after the write.
    if (!(recordedOnly && n + 1 == steps)) run[n].apply(machine);
  }
}

// The system folder, Windows folder, temp base and saver name: the only places a journal may act
// on.
Places places() { return {kSystem, kWindows, kTempBase, kSaver}; }

// What the next run does with a journal it finds: takes it up, finishes a
// commit or undoes the rest.
std::vector<NotRestoredItem> recover(FakeJournal& journal, FakeMachine& machine, Record* into = nullptr) {
  // A local Record is used unless the caller passes one to inspect afterwards.
  Record local;
  Record& record = into ? *into : local;
  const JournalContents contents = decodeJournal(journal.bytes);
  EXPECT_TRUE(contents.isJournal);
  // Cutting the bytes back to the intact length drops a torn record, so later appends follow the
  // last whole one.
  journal.bytes.resize(contents.intactLength);
  record.adopt(contents.records);
  record.attach(&journal);
  // Changes outside the places are named first and left alone. Then a committed run is finished,
  // and what remains is undone. Both lists of items that were not put back are returned together.
  std::vector<NotRestoredItem> failed = record.dropOutside(places());
  record.finishCommitted(machine);
  for (const NotRestoredItem& item : record.undo(machine)) failed.push_back(item);
  return failed;
}

TEST(RollbackRecord, AFailedRunPutsEverythingBackNewestFirst) {
  const FakeMachine before = earlierMachine();
  FakeMachine machine = before;
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  // The whole run of twelve steps is made, and nothing is left out.
  runSteps(record, machine, updateRun().size());
  ASSERT_NE(machine, before);
  EXPECT_TRUE(record.madeByRun(kSystem + "night dir\\night.swf"));
  // madeByRun ignores letter case and covers files inside a folder that the run made, such as the
  // movie.
  EXPECT_TRUE(record.madeByRun(kSystem + "NIGHT.SCR"));
  EXPECT_FALSE(record.madeByRun(kSystem + "other.dll"));

  // undo returns what it could not put back, so an empty list means everything was restored.
  EXPECT_EQ(record.undo(machine), std::vector<NotRestoredItem>{});
  EXPECT_EQ(machine, before);
  EXPECT_TRUE(record.settled());
  EXPECT_FALSE(record.madeByRun(kSystem + "night.scr")) << "undone, it is no longer the run's";

  // Undoing again changes nothing and writes nothing.
  const std::size_t written = journal.bytes.size();
  EXPECT_EQ(record.undo(machine), std::vector<NotRestoredItem>{});
  EXPECT_EQ(machine, before);
  EXPECT_EQ(journal.bytes.size(), written);
}

TEST(RollbackRecord, ASuccessfulRunKeepsItsChangesAndDeletesTheBackups) {
  FakeMachine machine = earlierMachine();
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  runSteps(record, machine, updateRun().size());
  const FakeMachine installed = machine;

  // Commit keeps every change and deletes the backups, so the earlier Windows copy, which was
  // moved aside, stays gone.
  record.commit(machine);
  EXPECT_TRUE(record.settled());
  EXPECT_FALSE(machine.holdsBackups());
  EXPECT_EQ(machine.entries[kSystem + "night.scr"], "new module");
  EXPECT_FALSE(machine.exists(kWindows + "night.scr"));
  EXPECT_EQ(machine.setting, installed.setting);
  // A journal read back after the commit undoes nothing.
  FakeMachine again = machine;
  EXPECT_TRUE(recover(journal, again).empty());
  EXPECT_EQ(again, machine);
}

struct CrashCase {
  std::string name;
  std::size_t steps;
  bool recordedOnly;
};

// Gives the test names and failure messages the case name instead of raw bytes.
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

// After each step of the run, and between a step's record and its change.
std::vector<CrashCase> crashCases() {
  // names[n] is the state after n steps: thirteen names, for 0 to 12 steps.
  const char* const names[] = {"Nothing",           "RunStarted",        "WindowsModuleAside", "WindowsFolderAside",
                               "SystemModuleAside", "SystemFolderAside", "InstallFolderMade",  "ModuleWritten",
                               "MovieWritten",      "SettingWritten",    "SwitchedOn",         "MachineKeyWritten",
                               "UserKeyLookedAt"};
  std::vector<CrashCase> cases;
  // One case for each step count from 0 to 12, plus a recorded-but-not-made case for each count
  // above 0: 25 cases in all.
  for (std::size_t n = 0; n <= updateRun().size(); ++n) {
    cases.push_back({names[n], n, false});
    if (n > 0) cases.push_back({std::string(names[n]) + "RecordedNotMade", n, true});
  }
  return cases;
}

class RollbackCrash : public testing::TestWithParam<CrashCase> {};

// The installer is ended by force at any point of the run: the next run
// finds the journal and puts the machine back exactly as it was.
TEST_P(RollbackCrash, TheNextRunPutsTheMachineBack) {
  const FakeMachine before = earlierMachine();
  FakeMachine machine = before;
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  runSteps(record, machine, GetParam().steps, GetParam().recordedOnly);

  // An empty list means that every change went back and every backup was deleted.
  EXPECT_TRUE(recover(journal, machine).empty());
  EXPECT_EQ(machine, before);
  EXPECT_FALSE(machine.holdsBackups());
}

// ... and when the machine goes down again while that run puts things
// back, the run after it finishes the job.
TEST_P(RollbackCrash, ACrashWhileUndoingIsFinishedByTheRunAfter) {
  const FakeMachine before = earlierMachine();
  // Counts from 0 to 11 actions; the machine and the journal get the same limit.
  for (int actions = 0; actions < 12; ++actions) {
    FakeMachine machine = before;
    FakeJournal journal;
    Record record;
    record.attach(&journal);
    runSteps(record, machine, GetParam().steps, GetParam().recordedOnly);
    // The second crash comes after this many actions during the first recovery.
    machine.actionsLeft = actions;
    journal.appendsLeft = actions;
    // This recovery may be cut short, so its result is not checked.
    recover(journal, machine);
    // The limits are lifted before the run after it.
    machine.actionsLeft = -1;
    journal.appendsLeft = -1;
    EXPECT_TRUE(recover(journal, machine).empty()) << actions << " actions";
    EXPECT_EQ(machine, before) << actions << " actions";
  }
}

INSTANTIATE_TEST_SUITE_P(Points, RollbackCrash, testing::ValuesIn(crashCases()), CaseName());

TEST(RollbackRecord, ACrashDuringTheCommitKeepsTheNewInstallation) {
  FakeMachine machine = earlierMachine();
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  runSteps(record, machine, updateRun().size());
  const FakeMachine installed = machine;
  // The Committed mark is on disk, then the machine goes down before the
  // first backup is deleted.
  journal.appendsLeft = 1;
  // One append lets exactly the Committed mark through, and no action is left to delete a backup.
  machine.actionsLeft = 0;
  record.commit(machine);
  machine.actionsLeft = -1;
  journal.appendsLeft = -1;

  // recover's finishCommitted finds the mark and deletes the backups instead of undoing the run.
  EXPECT_TRUE(recover(journal, machine).empty());
  EXPECT_EQ(machine.entries[kSystem + "night.scr"], "new module");
  EXPECT_EQ(machine.setting, installed.setting);
  EXPECT_EQ(machine.keys, installed.keys);
  EXPECT_FALSE(machine.holdsBackups());
}

TEST(RollbackRecord, WhatCannotGoBackIsNamedOnceAndItsBackupKeptForLater) {
  const FakeMachine before = earlierMachine();
  FakeMachine machine = before;
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  runSteps(record, machine, updateRun().size());
  // The new module is in use: it cannot be deleted, so the earlier one
  // cannot take its place.
  machine.locked.insert(kSystem + "night.scr");

  // undo goes on past the failure: the one item is named together with its backup path, and
  // everything else is restored.
  const std::vector<NotRestoredItem> failed = record.undo(machine);
  EXPECT_EQ(failed, (std::vector<NotRestoredItem>{{kSystem + "night.scr", backup(3)}}));
  EXPECT_FALSE(record.settled());
  // The backup of the failed item is still needed, so the record is not settled.
  EXPECT_EQ(record.pendingBackups(), std::vector<std::string>{backup(3)});
  EXPECT_EQ(machine.entries[backup(3)], "earlier module") << "the backup is never deleted";
  EXPECT_EQ(machine.entries[kSystem + "night dir\\old.txt"], "earlier") << "the rest went back";
  EXPECT_EQ(machine.setting, before.setting);

  // Released, the next run's look at the journal finishes the job.
  machine.locked.clear();
  // With the lock released, the journal still holds the unfinished item, and the next recovery
  // restores it.
  EXPECT_TRUE(recover(journal, machine).empty());
  EXPECT_EQ(machine, before);
}

TEST(RollbackRecord, ASettingThatCannotBeWrittenBackIsNamed) {
  FakeMachine machine = earlierMachine();
  Record record;
  // The setting is recorded before it changes, as a run records it.
  record.note(activeSaverSetting(machine.setting));
  machine.setting = "C:\\WIN\\SYSTEM\\NIGHT.SCR";
  machine.settingLocked = true;
  // A setting that cannot be written back is named by a fixed label with an empty backup.
  EXPECT_EQ(record.undo(machine), (std::vector<NotRestoredItem>{{"system.ini [boot] SCRNSAVE.EXE", ""}}));
}

TEST(RollbackRecord, ASettingTheRunNeverChangedNeedsNoWrite) {
  // The write itself failed (system.ini read-only): nothing to put back,
  // nothing to report.
  FakeMachine machine = earlierMachine();
  Record record;
  record.note(activeSaverSetting(machine.setting));
  machine.settingLocked = true;
  // The setting still equals the recorded one, and undo reports nothing although a write would
  // fail here.
  EXPECT_TRUE(record.undo(machine).empty());
  EXPECT_TRUE(record.settled());
}

TEST(RollbackRecord, AnAbsentKeyIsDeletedAndAPresentOneGetsItsValuesBack) {
  FakeMachine machine;
  // The recorded key has one value more than the key now on the machine, and undo must bring back
  // all of them.
  KeyState withExtra = earlierKey();
  withExtra.values.push_back({"Publisher", 1, "someone"});
  sortValues(withExtra);
  Record record;
  record.note(uninstallKey(RegistryRoot::LocalMachine, kKey, withExtra));
  // A default KeyState records an absent key, so undo deletes the user key that the run wrote.
  record.note(uninstallKey(RegistryRoot::CurrentUser, kKey, KeyState{}));
  machine.keys[{RegistryRoot::LocalMachine, kKey}] = KeyState{true, {{"DisplayName", 1, "x"}}};
  machine.keys[{RegistryRoot::CurrentUser, kKey}] = KeyState{true, {{"DisplayName", 1, "x"}}};
  EXPECT_TRUE(record.undo(machine).empty());
  EXPECT_EQ((machine.keys[{RegistryRoot::LocalMachine, kKey}]), withExtra);
  EXPECT_FALSE((machine.keys[{RegistryRoot::CurrentUser, kKey}].present));
}

TEST(RollbackRecord, AMoveThatNeverHappenedLeavesTheOriginalAlone) {
  FakeMachine machine = earlierMachine();
  const FakeMachine before = machine;
  Record record;
  // note returns the change's index, which settle uses to mark that change as needing no undo.
  const std::size_t index = record.note(movedAside(kSystem + "night.scr", backup(1)));
  record.settle(index);  // the rename failed: the file was in use
  EXPECT_TRUE(record.undo(machine).empty());
  EXPECT_EQ(machine, before);
  EXPECT_TRUE(record.settled());
}

TEST(RollbackRecord, ALostBackupIsNamed) {
  FakeMachine machine;
  Record record;
  record.note(movedAside(kSystem + "night.scr", backup(1)));
  // The backup was never made, so the item is named with an empty backup.
  EXPECT_EQ(record.undo(machine), (std::vector<NotRestoredItem>{{kSystem + "night.scr", ""}}));
  EXPECT_TRUE(record.settled()) << "nothing more can be done for it";
}

TEST(RollbackRecord, AJournalThatStopsTakingWritesLeavesTheRecordInMemory) {
  const FakeMachine before = earlierMachine();
  FakeMachine machine = before;
  FakeJournal journal;
  // Three appends go through and then the journal refuses. journalled() turns false, but the
  // record in memory still undoes everything.
  journal.appendsLeft = 3;
  Record record;
  record.attach(&journal);
  runSteps(record, machine, updateRun().size());
  EXPECT_FALSE(record.journalled());
  EXPECT_TRUE(record.undo(machine).empty());
  EXPECT_EQ(machine, before);
}

TEST(RollbackJournal, RoundTripsEveryKindOfChange) {
  FakeJournal journal;
  Record record;
  record.attach(&journal);
  FakeMachine machine = earlierMachine();
  runSteps(record, machine, updateRun().size());
  // Settling the first move also writes a record, and the decoded records must equal those in
  // memory, including that settled state.
  record.settle(1);
  const JournalContents contents = decodeJournal(journal.bytes);
  ASSERT_TRUE(contents.isJournal);
  EXPECT_EQ(contents.records, record.records());
  EXPECT_EQ(contents.intactLength, journal.bytes.size());
}

TEST(RollbackJournal, ReadingStopsAtATornOrDamagedRecord) {
  FakeJournal journal;
  journal.append(encodeRecord(createdFile(kSystem + "a.dll")));
  // whole is the length up to the end of the first record.
  const std::size_t whole = journal.bytes.size();
  journal.append(encodeRecord(createdFile(kSystem + "b.dll")));
  const std::vector<std::uint8_t> full = journal.bytes;

  // Every cut inside the second record leaves only the first one, and an intact length that ends
  // where the first one ends.
  for (std::size_t cut = whole; cut < full.size(); ++cut) {
    const std::vector<std::uint8_t> torn(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    const JournalContents contents = decodeJournal(torn);
    EXPECT_EQ(contents.records.size(), 1u) << cut;
    EXPECT_EQ(contents.intactLength, whole) << cut;
  }
  std::vector<std::uint8_t> damaged = full;
  // Flipping one bit inside the second record makes it rejected, while the first stays readable.
  damaged[whole + 10] ^= 0x20;
  EXPECT_EQ(decodeJournal(damaged).records.size(), 1u);
  // Neither these eight bytes nor a two-byte start are accepted as a journal.
  EXPECT_FALSE(decodeJournal(std::vector<std::uint8_t>{'S', 'V', 'R', 'X', 1, 0, 0, 0}).isJournal);
  EXPECT_FALSE(decodeJournal(std::vector<std::uint8_t>{'S', 'V'}).isJournal);
}

struct PlaceCase {
  const char* name;
  Change change;
  bool within;
};

// A created file must be directly in the system folder or within the saver's own folder, and
// climbing out with "..\\" does not count. A backup must be in the working folder's "rollback"
// folder or beside the original with ".rollback" and a number. Only the saver's key is accepted,
// and a run only in a working folder under the temp base.
const PlaceCase kPlaceCases[] = {
    {"ModuleCreated", createdFile(kSystem + "night.scr"), true},
    {"SupportFileCreated", createdFile(kSystem + "saver1.dll"), true},
    {"FileInTheSaversFolder", createdFile(kSystem + "night dir\\sounds\\chime.wav"), true},
    {"FileInASubFolderOfTheSystemFolder", createdFile(kSystem + "drivers\\x.sys"), false},
    {"FileClimbingOut", createdFile(kSystem + "night dir\\..\\..\\x.dll"), false},
    {"SaversFolderMade", createdFolder(kSystem + "night dir"), true},
    {"SystemFolderItself", createdFolder(kSystem), false},
    {"OtherSaversFolder", createdFolder(kSystem + "day dir"), false},
    {"EarlierModuleInTheWindowsFolder", movedAside(kWindows + "night.scr", backup(1)), true},
    {"EarlierFolderBeside", movedAside(kWindows + "night dir", kWindows + "night dir.rollback2"), true},
    {"OtherFileOfTheWindowsFolder", movedAside(kWindows + "win.ini", backup(1)), false},
    {"BackupElsewhere", movedAside(kSystem + "night.scr", "c:\\elsewhere\\1"), false},
    {"BackupBesideWithoutNumber", movedAside(kSystem + "night.scr", kSystem + "night.scr.rollback"), false},
    {"TheSaversKey", uninstallKey(RegistryRoot::CurrentUser, kKey, KeyState{}), true},
    {"AnotherKey", uninstallKey(RegistryRoot::LocalMachine, "Software\\Other", KeyState{}), false},
    {"RunInTheTempFolder", runStarted("c:\\temp\\krx7\\"), true},
    {"RunElsewhere", runStarted("c:\\elsewhere\\krx7\\"), false},
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class RollbackPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(RollbackPlaces, AJournalActsOnlyWhereARunOfTheSaverWrites) {
  EXPECT_EQ(withinPlaces(GetParam().change, places()), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(Changes, RollbackPlaces, testing::ValuesIn(kPlaceCases), CaseName());

TEST(RollbackRecord, ChangesOutsideThePlacesAreNamedNotActedOn) {
  FakeMachine machine;
  machine.entries[kSystem + "drivers\\x.sys"] = "driver";
  Record record;
  // adopt takes records as if they were read from a journal, without writing anything.
  record.adopt({createdFile(kSystem + "drivers\\x.sys")});
  // dropOutside names the driver and takes it out of the record, so the undo below leaves the file
  // in place.
  EXPECT_EQ(record.dropOutside(places()), (std::vector<NotRestoredItem>{{kSystem + "drivers\\x.sys", ""}}));
  EXPECT_TRUE(record.undo(machine).empty());
  EXPECT_TRUE(machine.exists(kSystem + "drivers\\x.sys"));
}

TEST(RollbackPaths, VolumesBackupNamesJournalAndWorkingFolders) {
  // Roots are lower-cased and end in a backslash. A UNC root keeps its server and share, and a
  // relative path has no root.
  EXPECT_EQ(volumeRoot("C:\\Windows\\System32"), "c:\\");
  EXPECT_EQ(volumeRoot("\\\\Server\\Share\\Temp"), "\\\\server\\share\\");
  EXPECT_EQ(volumeRoot("relative\\path"), "");
  EXPECT_TRUE(onSameVolume("C:\\Windows\\System32\\x.scr", "c:\\temp\\KRX1\\"));
  EXPECT_FALSE(onSameVolume("C:\\Windows\\x.scr", "D:\\temp\\KRX1\\"));
  EXPECT_FALSE(onSameVolume("\\\\a\\b\\x", "\\\\a\\c\\x"));
  // Relative paths have no volume, so they never share one, even when they are equal.
  EXPECT_FALSE(onSameVolume("x", "x"));

  // The trailing backslash is dropped, and ".rollback" and the number are appended.
  EXPECT_EQ(besideBackupName("C:\\W\\S\\Night dir\\", 2), "C:\\W\\S\\Night dir.rollback2");
  EXPECT_EQ(journalPath("C:\\W\\S\\", "Night"), "C:\\W\\S\\Night.rollback");

  // A working folder lies directly under the base and is "KRX" with a number from 1 to 1000
  // without leading zeros. Letter case does not matter, and the trailing backslash is optional.
  EXPECT_TRUE(isWorkingFolderOf("C:\\Temp\\KRX1\\", "C:\\Temp\\"));
  EXPECT_TRUE(isWorkingFolderOf("c:\\temp\\krx1000", "C:\\Temp\\"));
  EXPECT_FALSE(isWorkingFolderOf("C:\\Temp\\KRX1001\\", "C:\\Temp\\"));
  EXPECT_FALSE(isWorkingFolderOf("C:\\Temp\\KRX01\\", "C:\\Temp\\"));
  EXPECT_FALSE(isWorkingFolderOf("C:\\Temp\\KRX\\", "C:\\Temp\\"));
  EXPECT_FALSE(isWorkingFolderOf("C:\\Temp\\Sub\\KRX1\\", "C:\\Temp\\"));
  EXPECT_FALSE(isWorkingFolderOf("C:\\Other\\KRX1\\", "C:\\Temp\\"));

  // Letter case does not matter, and a path is within itself. The match must end at a separator,
  // so "BC" is not within "B".
  EXPECT_TRUE(isWithin("C:\\A\\B\\c", "c:\\a\\b\\"));
  EXPECT_TRUE(isWithin("C:\\A\\B", "c:\\a\\b"));
  EXPECT_FALSE(isWithin("C:\\A\\BC", "c:\\a\\b"));
}

}  // namespace
