#include "system/rollback_run.h"

#include <windows.h>

#include <span>

#include "core/file_names.h"
#include "core/log_file.h"
#include "core/win_owners.h"
#include "system/VLM_FileUtils.h"
#include "system/path_text.h"
#include "system/rollback_record.h"
#include "system/saver_names.h"

namespace {

using rollback::Change;
using rollback::KeyState;
using rollback::RegistryRoot;

// The backup folder inside the working folder.
const char* const kBackupFolderName = "rollback";
// A journal is a few records per run; anything near this is not ours.
const DWORD kMaxJournalBytes = 16u << 20;

InstallError lastErrorOr(InstallError fallback) {
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<InstallError>(code) : fallback;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder above a path, with its backslash; empty at a root.
std::string parentOf(const std::string& path) {
  const std::string trimmed = withoutBackslash(path);
  const std::size_t slash = trimmed.find_last_of('\\');
  return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

// The names in a folder, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const core::UniqueFindHandle find(FindFirstFileA((withBackslash(folder) + "*.*").c_str(), &found));
  for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &found) != FALSE) {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

bool removePath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return removeFolderTree(withBackslash(path)) == err::Success;
  return removeFile(path) == err::Success;
}

HKEY rootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The key's values; false when the key is there but cannot be read.
bool readKey(RegistryRoot root, const std::string& key, KeyState& state) {
  state = KeyState{};
  core::UniqueRegKey opened;
  const LONG rc = RegOpenKeyExA(rootKey(root), key.c_str(), 0, KEY_READ, opened.put());
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  state.present = true;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD nameLength = sizeof name;
    DWORD type = 0;
    DWORD size = 0;
    LONG got = RegEnumValueA(opened.get(), index, name, &nameLength, nullptr, &type, nullptr, &size);
    if (got == ERROR_NO_MORE_ITEMS) break;
    if (got != ERROR_SUCCESS) return false;
    rollback::RegistryValue value{std::string(name, nameLength), type, std::string(size, '\0')};
    got = RegQueryValueExA(opened.get(), value.name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data.data()),
                           &size);
    if (got != ERROR_SUCCESS) return false;
    value.data.resize(size);
    state.values.push_back(std::move(value));
  }
  rollback::sortValues(state);
  return true;
}

bool hasValueNamed(const KeyState& state, const std::string& name) {
  for (const rollback::RegistryValue& value : state.values) {
    if (asciiLower(value.name) == asciiLower(name)) return true;
  }
  return false;
}

bool writeKey(RegistryRoot root, const std::string& key, const KeyState& state) {
  KeyState now;
  if (!state.present) {
    if (readKey(root, key, now) && !now.present) return true;
    return RegDeleteKeyA(rootKey(root), key.c_str()) == ERROR_SUCCESS;
  }
  readKey(root, key, now);
  core::UniqueRegKey opened;
  if (RegCreateKeyExA(rootKey(root), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      opened.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool ok = true;
  for (const rollback::RegistryValue& value : now.values) {
    if (!hasValueNamed(state, value.name))
      ok = RegDeleteValueA(opened.get(), value.name.c_str()) == ERROR_SUCCESS && ok;
  }
  for (const rollback::RegistryValue& value : state.values) {
    ok = RegSetValueExA(opened.get(), value.name.c_str(), 0, value.type,
                        reinterpret_cast<const BYTE*>(value.data.data()),
                        static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS &&
         ok;
  }
  return ok;
}

std::optional<std::string> readActiveSaverSetting() {
  const char* const kMissing = "\x01";
  // A value that fills the buffer may have been cut: read again with more
  // room, so that what is put back is the whole value.
  for (DWORD size = MAX_PATH + 1;; size *= 4) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA("boot", "SCRNSAVE.EXE", kMissing, buffer.data(), size, "system.ini");
    if (n + 1 < size || size >= 65536) {
      buffer.resize(n < size ? n : 0);
      if (buffer == kMissing) return std::nullopt;
      return buffer;
    }
  }
}

class WinMachine final : public rollback::Machine {
 public:
  bool exists(const std::string& path) override { return ::exists(path); }
  bool move(const std::string& from, const std::string& to) override {
    const std::string parent = parentOf(to);
    if (!parent.empty() && !folderExists(parent)) createFolderPath(parent);
    return MoveFileA(from.c_str(), to.c_str()) != FALSE;
  }
  bool remove(const std::string& path) override { return removePath(path); }
  std::optional<std::string> activeSaverSetting() override { return readActiveSaverSetting(); }
  bool setActiveSaverSetting(const std::optional<std::string>& value) override {
    return WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", value ? value->c_str() : nullptr, "system.ini") != FALSE;
  }
  bool screenSaverActive() override {
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    return active != FALSE;
  }
  bool setScreenSaverActive(bool active) override {
    return SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, active ? TRUE : FALSE, nullptr, SPIF_SENDWININICHANGE) !=
           FALSE;
  }
  KeyState uninstallKey(RegistryRoot root, const std::string& key) override {
    KeyState state;
    // One that cannot be read counts as present with nothing known of it:
    // never as absent, which would delete it.
    if (!readKey(root, key, state)) state = KeyState{true, {}};
    return state;
  }
  bool setUninstallKey(RegistryRoot root, const std::string& key, const KeyState& state) override {
    return writeKey(root, key, state);
  }
};

// The journal file, held open without write sharing while its run lasts:
// another installer of the same saver cannot take it up meanwhile.
class JournalFile final : public rollback::Journal {
 public:
  bool create(const std::string& path) {
    handle_.reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle_) return false;
    path_ = path;
    const std::vector<std::uint8_t> header = rollback::journalHeader();
    if (append(header)) return true;
    discard();
    return false;
  }

  // An existing journal, cut back to its whole records; false when there
  // is none, another installer holds it, or it is not a journal.
  bool open(const std::string& path, rollback::JournalContents& contents) {
    handle_.reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle_) return false;
    std::vector<std::uint8_t> bytes;
    contents = readWhole(bytes) ? rollback::decodeJournal(bytes) : rollback::JournalContents{};
    if (!contents.isJournal || !cutTo(static_cast<DWORD>(contents.intactLength))) {
      handle_.reset();
      return false;
    }
    path_ = path;
    return true;
  }

  bool append(std::span<const std::uint8_t> bytes) override {
    if (!handle_ || SetFilePointer(handle_.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) return false;
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle_.get(), bytes.data(), count, &written, nullptr) || written != count) return false;
    // On disk before the change it records is made.
    return FlushFileBuffers(handle_.get()) != FALSE;
  }

  // Closed and kept: its record is not settled, the next run takes it up.
  void close() {
    handle_.reset();
    path_.clear();
  }
  // Closed and deleted: its record is settled.
  void discard() {
    handle_.reset();
    if (!path_.empty()) DeleteFileA(path_.c_str());
    path_.clear();
  }

 private:
  bool readWhole(std::vector<std::uint8_t>& bytes) {
    const DWORD size = GetFileSize(handle_.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size > kMaxJournalBytes) return false;
    bytes.resize(size);
    DWORD got = 0;
    return size == 0 || (ReadFile(handle_.get(), bytes.data(), size, &got, nullptr) && got == size);
  }

  // A record torn by a crash goes, so that new ones follow whole ones.
  bool cutTo(DWORD length) {
    if (SetFilePointer(handle_.get(), static_cast<LONG>(length), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
      return false;
    }
    return SetEndOfFile(handle_.get()) != FALSE;
  }

  core::UniqueKernelHandle handle_;
  std::string path_;
};

rollback::Places placesOf(const std::string& saverName) {
  return {systemFolder(), windowsFolder(), parentOf(tempFolder()), saverName};
}

// The working folders of other runs the record names, once their backups
// are settled: what a killed run left in TEMP.
void removeOtherWorkingFolders(const rollback::Record& record) {
  const std::string tempBase = parentOf(tempFolder());
  for (const Change& change : record.records()) {
    if (change.kind != rollback::ChangeKind::RunStarted) continue;
    if (rollback::isWithin(change.path, tempFolder()) || !rollback::isWorkingFolderOf(change.path, tempBase)) continue;
    const std::string backups = withBackslash(change.path) + kBackupFolderName;
    RemoveDirectoryA(backups.c_str());  // only when empty
    if (!exists(backups)) removeFolderTree(withBackslash(change.path));
  }
}

void append(std::vector<NotRestoredItem>& to, const std::vector<NotRestoredItem>& items) {
  to.insert(to.end(), items.begin(), items.end());
}

struct RunRecord {
  bool active = false;
  std::string saverName;
  bool journalTried = false;
  JournalFile journal;
  rollback::Record record;
  int backups = 0;
  // A backup folder in the working folder that holds what an undo could not
  // put back.
  bool keepBackupFolder = false;
};

RunRecord& current() {
  static RunRecord value;
  return value;
}

// The journal comes with the first change: a run that changes nothing (the
// overwrite question answered Cancel) leaves no trace. A journal an earlier
// run left unsettled is taken up and goes on.
void openJournal(RunRecord& run) {
  if (run.journalTried) return;
  run.journalTried = true;
  const std::string path = rollback::journalPath(systemFolder(), run.saverName);
  rollback::JournalContents earlier;
  if (run.journal.open(path, earlier)) {
    run.record.adopt(earlier.records);
    run.record.attach(&run.journal);
    run.record.dropOutside(placesOf(run.saverName));
  } else if (run.journal.create(path)) {
    run.record.attach(&run.journal);
  }
  // Otherwise (no write access to the system folder, or another installer
  // holds the journal) the record is kept in memory: the run can still be
  // undone, but not after a crash.
  run.record.note(rollback::runStarted(tempFolder()));
}

std::size_t note(const Change& change) {
  RunRecord& run = current();
  openJournal(run);
  return run.record.note(change);
}

// What is at `path` must be kept: a recorded run, outside its working folder,
// and not something the run made itself.
bool mustKeep(const std::string& path) {
  const RunRecord& run = current();
  return run.active && !rollback::isWithin(path, tempFolder()) && !run.record.madeByRun(path);
}

// Where the next backup of `original` goes: the working folder's backup
// folder on the same volume (a rename, never a copy), else beside it.
std::string backupFor(const std::string& original) {
  RunRecord& run = current();
  const std::string folder = tempFolder() + kBackupFolderName;
  if (rollback::onSameVolume(original, tempFolder()) &&
      (folderExists(folder) || CreateDirectoryA(folder.c_str(), nullptr))) {
    return withBackslash(folder) + decimalText(++run.backups);
  }
  std::string backup;
  for (int n = 1; exists(backup = rollback::besideBackupName(original, n)); ++n) {
  }
  return backup;
}

// A file that another program has open without sharing, or a module that
// is running. Its deletion would fail, but Windows NT renames a running
// module: moving it aside would replace a saver in use, whose backup could
// then not be deleted. It stays, and the run reports it busy as before.
bool fileInUse(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  // A read-only file is refused with 5 and may go; Windows 95 knows no
  // delete sharing (87) and refuses the rename of a busy file itself.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Moves `path` aside, the move recorded first: 0, or the system's error
// number of the last attempt (then it stays, and so does its record's
// settling).
InstallError moveAside(const std::string& path, int attempts) {
  const std::string original = withoutBackslash(path);
  if (fileInUse(original)) return static_cast<InstallError>(ERROR_SHARING_VIOLATION);
  const std::string backup = backupFor(original);
  const std::size_t index = note(rollback::movedAside(original, backup));
  InstallError failure = err::GeneralFailure;
  for (; attempts > 0; --attempts) {
    if (MoveFileA(original.c_str(), backup.c_str())) return err::Success;
    failure = lastErrorOr(err::GeneralFailure);
  }
  current().record.settle(index);
  return failure;
}

// A folder whose rename failed: each item aside on its own, then the
// folder itself when it is empty.
InstallError setAsideItemByItem(const std::string& folder) {
  bool allGone = true;
  for (const std::string& name : namesIn(folder)) {
    if (setAsideForRun(withBackslash(folder) + name) != err::Success) allGone = false;
  }
  if (allGone && moveAside(folder, 1) == err::Success) return err::Success;
  return err::GeneralFailure;
}

std::vector<NotRestoredItem> finishRun(bool keep) {
  RunRecord& run = current();
  std::vector<NotRestoredItem> failed;
  if (!run.active) return failed;
  // The hooks rest while the record itself moves things back.
  run.active = false;
  WinMachine machine;
  if (keep) {
    run.record.commit(machine);
  } else {
    failed = run.record.undo(machine);
  }
  run.keepBackupFolder = false;
  if (run.record.settled()) {
    run.journal.discard();
    removeOtherWorkingFolders(run.record);
  } else {
    run.journal.close();
    for (const std::string& backup : run.record.pendingBackups()) {
      if (rollback::isWithin(backup, tempFolder())) run.keepBackupFolder = true;
    }
  }
  run.record = rollback::Record{};
  return failed;
}

}  // namespace

void startRunRecord(const std::string& saverName) {
  RunRecord& run = current();
  run.active = true;
  run.saverName = saverName;
  run.journalTried = false;
  run.record = rollback::Record{};
}

InstallError setAsideForRun(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(withoutBackslash(path).c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!mustKeep(path)) return folder ? removeFolderTree(withBackslash(path)) : removeFile(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return err::Success;
  if (moveAside(path, 1) == err::Success) return err::Success;
  if (!folder || isFolderLink(attributes)) return folder ? err::GeneralFailure : err::FileBusy;
  return setAsideItemByItem(withoutBackslash(path));
}

InstallError clearWayForFile(const std::string& path, int attempts) {
  if (!mustKeep(path)) return removeFileRetrying(path, attempts);
  if (attempts <= 0) return err::GeneralFailure;
  if (!exists(path)) {
    note(rollback::createdFile(path));
    return err::Success;
  }
  // A folder in the way is left to the write, which fails on it as before.
  if (!fileExists(path)) return err::Success;
  if (moveAside(path, attempts) != err::Success) return isScreenSaverFile(path) ? err::SaverBusy : err::FileBusy;
  note(rollback::createdFile(path));
  return err::Success;
}

InstallError keepBeforeWriting(const std::string& path) {
  if (!mustKeep(path)) return err::Success;
  if (!exists(path)) {
    note(rollback::createdFile(path));
    return err::Success;
  }
  if (!fileExists(path)) return err::Success;
  const InstallError moved = moveAside(path, 1);
  if (moved != err::Success) return moved;
  note(rollback::createdFile(path));
  return err::Success;
}

void noteFolderCreation(const std::string& folder) {
  std::string top = withoutBackslash(folder);
  if (top.empty() || folderExists(top) || !mustKeep(top)) return;
  // The topmost folder that is missing: removing it removes all it holds.
  for (std::string parent = withoutBackslash(parentOf(top));
       !parent.empty() && parent.size() < top.size() && !folderExists(parent);
       parent = withoutBackslash(parentOf(top))) {
    top = parent;
  }
  if (mustKeep(top)) note(rollback::createdFolder(top));
}

// The profile functions read a system.ini they cannot open as one without
// the setting: recorded so, an undo would delete the setting. Such a file
// is not recorded (the write that follows fails on it too).
bool systemIniReadable() {
  const std::string path = windowsFolder() + "system.ini";
  if (!fileExists(path)) return true;
  const core::UniqueKernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

void noteActiveSaverSetting() {
  if (!current().active) return;
  if (systemIniReadable()) note(rollback::activeSaverSetting(readActiveSaverSetting()));
  BOOL active = FALSE;
  if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) note(rollback::screenSaverSwitch(active != FALSE));
}

void noteUninstallEntry(const std::string& saverName) {
  if (!current().active) return;
  const std::string key = uninstallKeyPath(saverName);
  for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
    KeyState state;
    // A key that cannot be read is not recorded, and so never touched.
    if (readKey(root, key, state)) note(rollback::uninstallKey(root, key, state));
  }
}

std::vector<NotRestoredItem> undoRun() {
  logFile("undoRun");
  return finishRun(false);
}

std::vector<NotRestoredItem> endRunRecord(bool keep) { return finishRun(keep); }

std::vector<NotRestoredItem> recoverInterruptedRun(const std::string& saverName) {
  logFile("recoverInterruptedRun");
  std::vector<NotRestoredItem> failed;
  const std::string path = rollback::journalPath(systemFolder(), saverName);
  if (!fileExists(path)) return failed;
  JournalFile journal;
  rollback::JournalContents contents;
  if (!journal.open(path, contents)) return failed;
  rollback::Record record;
  record.adopt(contents.records);
  record.attach(&journal);
  append(failed, record.dropOutside(placesOf(saverName)));
  WinMachine machine;
  record.finishCommitted(machine);
  append(failed, record.undo(machine));
  if (record.settled()) {
    journal.discard();
    removeOtherWorkingFolders(record);
  }
  return failed;
}

void removeWorkingFolder(const std::string& folder) {
  if (!current().keepBackupFolder) {
    removeFolderTree(folder);
    return;
  }
  for (const std::string& name : namesIn(folder)) {
    if (asciiLower(name) != kBackupFolderName) removePath(withBackslash(folder) + name);
  }
}
