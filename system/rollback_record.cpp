/*
 * Keeps a run's changes as Change records that note writes to a Journal before adding them to
 * memory, and reads a journal back with decodeJournal so adopt can take up an earlier run's
 * records. Settled marks and one Committed mark are records too. The settled_ flags, kept the same
 * length as records_, and committedBefore_ decide which changes still need work. undo puts back
 * open changes newest first, and commit keeps them and deletes their backups. Both work only
 * through Machine, and each step they finish is noted as a Settled mark, so the journal stays a
 * true account after a crash.
 */
#include "system/rollback_record.h"

#include <algorithm>

#include "core/file_names.h"
#include "dcl/dcl_stream.h"
#include "system/saver_names.h"

namespace rollback {

namespace {
const char kMagic[4] = {'S', 'V', 'R', 'J'};
const std::uint32_t kVersion = 1;
// Bounds a damaged length cannot pass: paths and values are far shorter.
const std::uint32_t kMaxText = 65536;
const std::uint32_t kMaxValues = 4096;
// 16 MiB, the most a single record body may claim before reading gives up on the rest of the
// journal.
const std::uint32_t kMaxBody = 16u << 20;
const char* const kBackupTag = ".rollback";
const char* const kActiveSaverSettingName = "system.ini [boot] SCRNSAVE.EXE";

// Little-endian, low byte first: 0x12345678 goes out as 78 56 34 12.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
  putU32(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Starts the register at all ones and inverts the result; encodeRecord writes this value and
// decodeJournal compares against it, so both must go through here.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
  return ~dcl::detail::crc32(0xFFFFFFFFu, bytes.data(), bytes.size());
}

// Reads field by field, each within the bytes it was given.
class Reader {
 public:
  // Every read checks left() first and leaves the position unchanged when it fails, so a short
  // body yields false, never a read past the end.
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool u8(std::uint8_t& value) {
    if (left() < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  bool u32(std::uint32_t& value) {
    if (left() < 4) return false;
    value = 0;
    // Builds the value from the fourth byte down to the first, the mirror of putU32: bytes 01 00
    // 00 00 give 1.
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes_[at_ + static_cast<std::size_t>(i)];
    at_ += 4;
    return true;
  }
  bool text(std::string& value) {
    std::uint32_t length = 0;
    // A length is refused when it is over kMaxText or more than what remains, before any bytes are
    // copied.
    if (!u32(length) || length > kMaxText || left() < length) return false;
    value.assign(reinterpret_cast<const char*>(bytes_.data()) + at_, length);
    at_ += length;
    return true;
  }
  bool skip(std::size_t count) {
    if (left() < count) return false;
    at_ += count;
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A body is accepted only with a kind from 1 to 9, a present byte of 0 or 1, at most kMaxValues
// values, and no bytes left over once the last field is read.
bool decodeBody(std::span<const std::uint8_t> body, Change& change) {
  Reader in(body);
  std::uint8_t kind = 0;
  std::uint8_t present = 0;
  std::uint32_t count = 0;
  if (!in.u8(kind) || kind < 1 || kind > static_cast<std::uint8_t>(ChangeKind::Committed)) return false;
  change.kind = static_cast<ChangeKind>(kind);
  if (!in.u8(present) || present > 1) return false;
  change.present = present != 0;
  if (!in.u32(change.number) || !in.text(change.path) || !in.text(change.backup) || !in.text(change.text)) return false;
  if (!in.u32(count) || count > kMaxValues) return false;
  for (std::uint32_t n = 0; n < count; ++n) {
    RegistryValue value;
    if (!in.text(value.name) || !in.u32(value.type) || !in.text(value.data)) return false;
    change.values.push_back(std::move(value));
  }
  return in.left() == 0;
}

// Marks are settled from the moment they are adopted; they never need undoing themselves.
bool isMark(ChangeKind kind) { return kind == ChangeKind::Settled || kind == ChangeKind::Committed; }

bool sameText(const std::string& a, const std::string& b) { return asciiLower(a) == asciiLower(b); }

std::string withoutBackslash(std::string folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// A path that climbs with ".." could leave any folder it starts in.
bool climbs(const std::string& path) {
  return path.find("\\..\\") != std::string::npos || path.find('/') != std::string::npos ||
         (path.size() >= 3 && path.compare(path.size() - 3, 3, "\\..") == 0);
}

// Strictly below: with folder "C:\T\" the base is "C:\T", so "C:\T\a" (6 > 5) passes and "C:\T\"
// or "C:\T" itself does not.
bool isBelow(const std::string& path, const std::string& folder) {
  const std::string base = withoutBackslash(folder);
  return !base.empty() && path.size() > base.size() + 1 && isWithin(path, base) && !climbs(path);
}

// A file directly in `folder`, not below a sub-folder of it.
bool isDirectlyIn(const std::string& path, const std::string& folder) {
  if (!isBelow(path, folder)) return false;
  // Looks for another backslash after the base and its separator: "C:\S\x.scr" in "C:\S\" has none
  // and passes, "C:\S\d\x" has one and fails.
  return path.find('\\', withoutBackslash(folder).size() + 1) == std::string::npos;
}

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any path below the temporary base passes; otherwise it must be the original's name, ".rollback"
// and one or more digits, letter case aside, as besideBackupName makes it.
bool isBackupOf(const std::string& backup, const std::string& original, const Places& places) {
  if (isBelow(backup, places.tempBase)) return true;
  const std::string stem = withoutBackslash(original) + kBackupTag;
  return backup.size() > stem.size() && sameText(backup.substr(0, stem.size()), stem) &&
         allDigits(backup.substr(stem.size()));
}

// Names each item once, comparing letter case aside; a later duplicate only supplies keptAt when
// the first had none.
void addItem(std::vector<NotRestoredItem>& items, NotRestoredItem item) {
  for (NotRestoredItem& known : items) {
    if (sameText(known.what, item.what)) {
      if (known.keptAt.empty()) known.keptAt = item.keptAt;
      return;
    }
  }
  items.push_back(std::move(item));
}

// An absent setting goes back as nullopt, which asks Machine to remove it rather than write an
// empty value.
std::optional<std::string> settingOf(const Change& change) {
  if (!change.present) return std::nullopt;
  return change.text;
}
}  // namespace

// Sorting both sides by lowercased name lets undoOne compare key states with == however the values
// were read.
void sortValues(KeyState& key) {
  std::sort(key.values.begin(), key.values.end(),
            [](const RegistryValue& a, const RegistryValue& b) { return asciiLower(a.name) < asciiLower(b.name); });
}

Change runStarted(const std::string& workingFolder) {
  Change change;
  change.kind = ChangeKind::RunStarted;
  change.path = workingFolder;
  return change;
}

Change createdFile(const std::string& path) {
  Change change;
  change.kind = ChangeKind::CreatedFile;
  change.path = path;
  return change;
}

Change createdFolder(const std::string& path) {
  Change change;
  change.kind = ChangeKind::CreatedFolder;
  // Without the trailing backslash, so isWithin and madeByRun compare it as the folder itself.
  change.path = withoutBackslash(path);
  return change;
}

Change movedAside(const std::string& path, const std::string& backup) {
  Change change;
  change.kind = ChangeKind::MovedAside;
  change.path = withoutBackslash(path);
  change.backup = backup;
  return change;
}

Change activeSaverSetting(const std::optional<std::string>& value) {
  Change change;
  change.kind = ChangeKind::ActiveSaverSetting;
  change.present = value.has_value();
  change.text = value.value_or(std::string());
  return change;
}

Change screenSaverSwitch(bool active) {
  Change change;
  change.kind = ChangeKind::ScreenSaverSwitch;
  change.present = active;
  return change;
}

Change uninstallKey(RegistryRoot root, const std::string& key, const KeyState& state) {
  Change change;
  change.kind = ChangeKind::UninstallKey;
  change.number = static_cast<std::uint32_t>(root);
  change.path = key;
  change.present = state.present;
  change.values = state.values;
  return change;
}

// Four magic bytes and the version: kJournalHeaderSize, 8 bytes.
std::vector<std::uint8_t> journalHeader() {
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  putU32(out, kVersion);
  return out;
}

// A Settled mark with no texts or values has a 22-byte body (two bytes, the number, three empty
// texts, the count), so its record is 4 + 22 + 4 = 30 bytes; the length and the CRC cover the body
// only.
std::vector<std::uint8_t> encodeRecord(const Change& change) {
  std::vector<std::uint8_t> body;
  body.push_back(static_cast<std::uint8_t>(change.kind));
  body.push_back(change.present ? 1 : 0);
  putU32(body, change.number);
  putText(body, change.path);
  putText(body, change.backup);
  putText(body, change.text);
  putU32(body, static_cast<std::uint32_t>(change.values.size()));
  for (const RegistryValue& value : change.values) {
    putText(body, value.name);
    putU32(body, value.type);
    putText(body, value.data);
  }
  std::vector<std::uint8_t> record;
  putU32(record, static_cast<std::uint32_t>(body.size()));
  record.insert(record.end(), body.begin(), body.end());
  putU32(record, crcOf(body));
  return record;
}

JournalContents decodeJournal(std::span<const std::uint8_t> bytes) {
  JournalContents contents;
  Reader in(bytes);
  std::uint32_t version = 0;
  // Anything that is not the magic and version 1 returns isJournal false and intactLength 0.
  if (bytes.size() < kJournalHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) return contents;
  if (!in.skip(4) || !in.u32(version) || version != kVersion) return contents;
  contents.isJournal = true;
  contents.intactLength = in.at();
  for (;;) {
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
    // Needs the whole body plus its 4-byte CRC before anything is taken; a torn tail ends the loop
    // here.
    if (!in.u32(length) || length > kMaxBody || in.left() < std::size_t{length} + 4) break;
    const std::span<const std::uint8_t> body = bytes.subspan(in.at(), length);
    in.skip(length);
    in.u32(crc);
    Change change;
    // A bad CRC or a body decodeBody refuses ends the reading; intactLength stays at the end of
    // the last whole record, e.g. 8 + 30 = 38 after one mark.
    if (crc != crcOf(body) || !decodeBody(body, change)) break;
    contents.records.push_back(std::move(change));
    contents.intactLength = in.at();
  }
  return contents;
}

bool isWithin(const std::string& path, const std::string& folder) {
  const std::string base = asciiLower(withoutBackslash(folder));
  const std::string lower = asciiLower(path);
  // The prefix must end at a backslash or the path's end, so "C:\Sav" is not within "C:\Saver" nor
  // the reverse.
  if (base.empty() || lower.compare(0, base.size(), base) != 0) return false;
  return lower.size() == base.size() || lower[base.size()] == '\\';
}

std::string volumeRoot(const std::string& path) {
  // The drive letter is lowercased so two spellings of one drive compare equal.
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return asciiLower(path.substr(0, 3));
  if (path.compare(0, 2, "\\\\") != 0) return {};
  const std::size_t server = path.find('\\', 2);
  if (server == std::string::npos || server == 2) return {};
  const std::size_t share = path.find('\\', server + 1);
  if (share == server + 1) return {};
  // "\\srv\pub\x" gives "\\srv\pub\" and "\\srv\pub" gets the backslash added; an empty server or
  // share, as in "\\\x" or "\\srv\\x", gives an empty root.
  return asciiLower(share == std::string::npos ? path + '\\' : path.substr(0, share + 1));
}

bool onSameVolume(const std::string& a, const std::string& b) {
  const std::string root = volumeRoot(a);
  // Two paths with no recognisable root are never on the same volume.
  return !root.empty() && root == volumeRoot(b);
}

std::string besideBackupName(const std::string& original, int number) {
  return withoutBackslash(original) + kBackupTag + decimalText(number);
}

std::string journalPath(const std::string& systemFolder, const std::string& saverName) {
  return systemFolder + saverName + kBackupTag;
}

bool isWorkingFolderOf(const std::string& folder, const std::string& tempBase) {
  const std::string path = withoutBackslash(folder);
  if (!isDirectlyIn(path, tempBase)) return false;
  const std::string name = path.substr(withoutBackslash(tempBase).size() + 1);
  // "KRX" plus one to four digits, letter case aside, with no leading zero: "KRX1000" passes,
  // "KRX0" and "KRX1001" do not.
  if (name.size() < 4 || name.size() > 7 || !sameText(name.substr(0, 3), "KRX")) return false;
  const std::string number = name.substr(3);
  if (!allDigits(number) || number[0] == '0') return false;
  int value = 0;
  for (char c : number) value = value * 10 + (c - '0');
  return value <= 1000;
}

bool withinPlaces(const Change& change, const Places& places) {
  const std::string saverFolder = places.systemFolder + places.saverName + " dir";
  const std::string windowsModule = places.windowsFolder + places.saverName + ".scr";
  const std::string windowsSaverFolder = places.windowsFolder + places.saverName + " dir";
  const std::string& path = change.path;
  const bool inSaverFolder = isWithin(path, saverFolder) && !climbs(path);
  // Each kind is checked against its own places; marks and the two screen-saver settings carry no
  // path and always pass.
  switch (change.kind) {
    case ChangeKind::RunStarted:
      return isBelow(path, places.tempBase);
    case ChangeKind::CreatedFile:
      return isDirectlyIn(path, places.systemFolder) || inSaverFolder;
    case ChangeKind::CreatedFolder:
      return inSaverFolder;
    case ChangeKind::MovedAside: {
      const bool original = isDirectlyIn(path, places.systemFolder) || inSaverFolder || sameText(path, windowsModule) ||
                            (isWithin(path, windowsSaverFolder) && !climbs(path));
      return original && isBackupOf(change.backup, path, places);
    }
    case ChangeKind::UninstallKey:
      // The root must be 0 or 1, and the key is accepted only when it equals this saver's own
      // uninstall key.
      return change.number <= static_cast<std::uint32_t>(RegistryRoot::CurrentUser) &&
             sameText(path, uninstallKeyPath(places.saverName));
    case ChangeKind::ActiveSaverSetting:
    case ChangeKind::ScreenSaverSwitch:
    case ChangeKind::Settled:
    case ChangeKind::Committed:
      return true;
  }
  return false;
}

std::string keyName(RegistryRoot root, const std::string& key) {
  // Any root other than LocalMachine is named as the current user's.
  return (root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") + key;
}

void Record::adopt(const std::vector<Change>& records) {
  for (const Change& change : records) {
    const std::size_t index = records_.size();
    records_.push_back(change);
    settled_.push_back(isMark(change.kind));
    // A mark settles only a change before it; a number at or past its own index is ignored. A
    // later Committed mark replaces an earlier one's position.
    if (change.kind == ChangeKind::Settled && change.number < index) settled_[change.number] = true;
    if (change.kind == ChangeKind::Committed) committedBefore_ = index;
  }
}

std::size_t Record::note(const Change& change) {
  // The journal is written first; once an append fails the record stops using the journal for
  // good, and this and every later change live in memory only.
  if (journal_ != nullptr && !journal_->append(encodeRecord(change))) {
    // What is on disk stays a true account of the changes before this one;
    // the rest is kept in memory.
    journal_ = nullptr;
  }
  adopt({change});
  return records_.size() - 1;
}

void Record::settle(std::size_t index) {
  // Out-of-range or already settled indexes add no mark, so no duplicate marks reach the journal.
  if (index < records_.size() && !settled_[index]) mark(index);
}

// Goes through note, so the journal learns of the settling as well as the flags.
void Record::mark(std::size_t index) {
  Change settledMark;
  settledMark.kind = ChangeKind::Settled;
  settledMark.number = static_cast<std::uint32_t>(index);
  note(settledMark);
}

bool Record::isSettled(std::size_t index) const {
  if (settled_[index]) return true;
  // Moves before the commit stay open until their backups are deleted; every other kept change
  // needs nothing more.
  return index < committedBefore_ && records_[index].kind != ChangeKind::MovedAside;
}

bool Record::settled() const {
  for (std::size_t n = 0; n < records_.size(); ++n) {
    if (!isSettled(n)) return false;
  }
  return true;
}

bool Record::hasOpenChanges() const {
  // Only changes after the last Committed mark count as not yet kept.
  for (std::size_t n = committedBefore_; n < records_.size(); ++n) {
    if (!isSettled(n)) return true;
  }
  return false;
}

bool Record::madeByRun(const std::string& path) const {
  for (std::size_t n = committedBefore_; n < records_.size(); ++n) {
    if (isSettled(n)) continue;
    const Change& change = records_[n];
    if (change.kind == ChangeKind::CreatedFile && sameText(change.path, path)) return true;
    if (change.kind == ChangeKind::CreatedFolder && isWithin(path, change.path)) return true;
  }
  return false;
}

// Scans from the start, so a kept move whose backup was not yet deleted is listed too.
std::vector<std::string> Record::pendingBackups() const {
  std::vector<std::string> backups;
  for (std::size_t n = 0; n < records_.size(); ++n) {
    if (records_[n].kind == ChangeKind::MovedAside && !isSettled(n)) backups.push_back(records_[n].backup);
  }
  return backups;
}

std::vector<NotRestoredItem> Record::dropOutside(const Places& places) {
  std::vector<NotRestoredItem> dropped;
  // The end is fixed first: the marks this loop appends are not visited.
  const std::size_t end = records_.size();
  for (std::size_t n = 0; n < end; ++n) {
    if (isSettled(n) || withinPlaces(records_[n], places)) continue;
    addItem(dropped, {records_[n].path, records_[n].backup});
    mark(n);
  }
  return dropped;
}

std::vector<NotRestoredItem> Record::undo(Machine& machine) {
  std::vector<NotRestoredItem> failed;
  // Counts down from the last record to committedBefore_; marks appended during undo lie beyond
  // the starting size and are never reached.
  for (std::size_t n = records_.size(); n-- > committedBefore_;) {
    if (!isSettled(n)) undoOne(n, machine, failed);
  }
  return failed;
}

void Record::undoOne(std::size_t index, Machine& machine, std::vector<NotRestoredItem>& failed) {
  // A copy: marks appended below may move the records.
  const Change change = records_[index];
  switch (change.kind) {
    case ChangeKind::CreatedFile:
    case ChangeKind::CreatedFolder:
      // Already gone counts as undone; a file or folder that cannot be removed stays open and is
      // reported.
      if (!machine.exists(change.path) || machine.remove(change.path)) {
        mark(index);
      } else {
        addItem(failed, {change.path, ""});
      }
      return;
    case ChangeKind::MovedAside:
      if (!machine.exists(change.backup)) {
        // Never moved (the original is in place), or back already; when
        // neither is there, the backup was lost and nothing can bring it
        // back.
        if (!machine.exists(change.path)) addItem(failed, {change.path, ""});
        mark(index);
      } else if (machine.exists(change.path) || !machine.move(change.backup, change.path)) {
        // Something stands where it belongs: the backup is never deleted
        // or overwritten, and stays recorded for a later run.
        addItem(failed, {change.path, change.backup});
      } else {
        mark(index);
      }
      return;
    case ChangeKind::ActiveSaverSetting: {
      const std::optional<std::string> before = settingOf(change);
      // Compared first, so an unchanged setting is not written again.
      if (machine.activeSaverSetting() == before || machine.setActiveSaverSetting(before)) {
        mark(index);
      } else {
        addItem(failed, {kActiveSaverSettingName, ""});
      }
      return;
    }
    case ChangeKind::ScreenSaverSwitch:
      // Like setting it, putting it back may fail without harm to anything
      // installed: not reported.
      if (machine.screenSaverActive() != change.present) machine.setScreenSaverActive(change.present);
      mark(index);
      return;
    case ChangeKind::UninstallKey: {
      const RegistryRoot root = static_cast<RegistryRoot>(change.number);
      KeyState before{change.present, change.values};
      sortValues(before);
      KeyState now = machine.uninstallKey(root, change.path);
      sortValues(now);
      // The live key is read and sorted the same way as the recorded one, so only a real
      // difference leads to a write.
      if (now == before || machine.setUninstallKey(root, change.path, before)) {
        mark(index);
      } else {
        addItem(failed, {keyName(root, change.path), ""});
      }
      return;
    }
    case ChangeKind::RunStarted:
      mark(index);
      return;
    case ChangeKind::Settled:
    case ChangeKind::Committed:
      return;
  }
}

void Record::commit(Machine& machine) {
  // With nothing open no second Committed mark is written, and the earlier one still bounds what
  // is kept.
  if (hasOpenChanges()) {
    Change committed;
    committed.kind = ChangeKind::Committed;
    note(committed);
  }
  finishCommitted(machine);
}

void Record::finishCommitted(Machine& machine) {
  for (std::size_t n = 0; n < committedBefore_; ++n) {
    const Change& change = records_[n];
    if (change.kind != ChangeKind::MovedAside || isSettled(n)) continue;
    // Copied before mark, which appends to records_ and may move the element the reference points
    // to.
    const std::string backup = change.backup;
    if (!machine.exists(backup) || machine.remove(backup)) mark(n);
  }
}

}  // namespace rollback
