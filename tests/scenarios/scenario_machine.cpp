/*
 * Reads and prepares the machine around an installer run: the system and Windows folders, file
 * trees, system.ini's saver setting, the uninstall key under both roots and the KRX working
 * folders in the private TEMP. expectedInstall extracts a package with saverpack and sorts each
 * entry into the system folder or the saver's folder, and expectInstalled compares those bytes
 * with what is on disk. CleanMachine, DisplayPanelTurn and ReadMeViewer set up state in their
 * constructors and undo it in their destructors, so a scenario keeps one alive for its whole run.
 * ReadMeViewer registers a shell open command under HKEY_CLASSES_ROOT that copies the opened
 * document to a file, which opened() then polls.
 */
#include "tests/scenarios/scenario_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "package/package_format.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"

namespace scenario {

namespace {
const char* const kUninstallRoot = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string withBackslash(std::string folder) {
  // Only appends when something is there to end, so "" stays "" rather than becoming a
  // root-relative "\".
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string readValue(HKEY key, const char* name) {
  char buffer[1024] = {};
  // One byte is held back so the zero-filled buffer always ends in a terminator, even for a value
  // that fills the rest. Any failure, including a missing value, gives "".
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return {};
  return std::string(buffer);
}

void deleteUninstallKey(HKEY root, const std::string& saverName) {
  RegDeleteKeyA(root, (kUninstallRoot + saverName).c_str());
}

PackageDirectory directoryOf(const std::string& installer) {
  const std::string bytes = scratch::readFile(installer);
  PackageDirectory directory;
  // A file too short to hold the directory yields a default-constructed directory, so callers get
  // empty slots rather than a read past the end.
  if (bytes.size() < packageOffset + kPackageDirectorySize) return directory;
  return decodePackageDirectory(std::span<const std::uint8_t, kPackageDirectorySize>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()) + packageOffset, kPackageDirectorySize));
}
}  // namespace

std::string systemFolder() {
  char buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
  // The API's returned length is used, not the buffer's full size, so the string stops at the
  // path's end.
  return withBackslash(std::string(buffer, n));
}

std::string windowsFolder() {
  char buffer[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return withBackslash(std::string(buffer, n));
}

FileTree readTree(const std::string& folder) {
  FileTree tree;
  // A missing folder reads as an empty tree, which lets an absent saver folder compare equal to an
  // empty expectation.
  if (!scratch::folderExists(folder)) return tree;
  for (const std::string& name : scratch::listFiles(folder))
    tree[name] = scratch::readFile(withBackslash(folder) + name);
  return tree;
}

std::optional<std::string> activeSaverSetting() {
  // This default is returned only when the key is absent, and a real setting would not match it,
  // so an empty setting and a missing one stay distinct.
  const char* const kMissing = "\x01missing";
  char buffer[MAX_PATH];
  GetPrivateProfileStringA("boot", "SCRNSAVE.EXE", kMissing, buffer, sizeof buffer, "system.ini");
  if (std::string(buffer) == kMissing) return std::nullopt;
  return std::string(buffer);
}

UninstallEntry uninstallEntry(const std::string& saverName) {
  UninstallEntry entry;
  // The machine root is tried first and the first root that has the key wins; root stays nullptr
  // when neither has it, which expectNothingInstalled checks.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, (kUninstallRoot + saverName).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    entry.root = root;
    entry.displayName = readValue(key, "DisplayName");
    entry.uninstallString = readValue(key, "UninstallString");
    RegCloseKey(key);
    break;
  }
  return entry;
}

std::vector<std::string> workingFolders() {
  std::vector<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((scratch::tempBase() + "KRX*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    // Only directories count; a plain file named KRX... in TEMP is ignored.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found.push_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return found;
}

ExpectedInstall expectedInstall(const std::string& installer) {
  ExpectedInstall expected;
  const PackageDirectory directory = directoryOf(installer);
  expected.header = directory.header;
  expected.saverName = saverNameOf(directory.header);
  expected.moduleName = entryNameOf(directory.entries[Slot::Module]);
  // The tick count gives each extraction its own folder; the removeAll before extracting clears
  // any leftover of the same name so stale files cannot enter the expectation.
  const std::string folder = workFolder() + "expected-" + std::to_string(GetTickCount());
  const std::string extracted = folder + "\\";
  scratch::removeAll(folder);
  EXPECT_EQ(runSaverpack("extract \"" + installer + "\" -C \"" + folder + "\" --data"), 0) << installer;
  // The installation's entries: slot 5 (the read-me, only copied) up to 10.
  for (int slot = Slot::Module; slot <= Slot::Support2; ++slot) {
    const PackageEntry& entry = directory.entries[slot];
    if (isEmptySlot(entry)) continue;
    const std::string name = entryNameOf(entry);
    // Entries whose target is neither the system folder nor the install folder are read but kept
    // in neither tree.
    const EntryTarget target = entryTarget(entry.kind, name);
    const std::string bytes = scratch::readFile(extracted + name);
    if (target.folder == TargetFolder::System) expected.systemFiles[target.name] = bytes;
    if (target.folder == TargetFolder::Install) expected.installFolder[target.name] = bytes;
  }
  // The data folder's files are added after the entries, so a data file with an entry's name
  // replaces that entry's bytes.
  for (const auto& [name, bytes] : readTree(extracted + "data")) expected.installFolder[name] = bytes;
  // The license counts only when the header says it was shown, matching the header's rule for
  // licenseName.
  if (directory.header.showLicense != 0) {
    expected.licenseName = entryNameOf(directory.entries[Slot::License]);
    expected.installFolder[expected.licenseName] = scratch::readFile(extracted + expected.licenseName);
  }
  if (directory.header.hasReadMe != 0) {
    const std::string name = entryNameOf(directory.entries[Slot::ReadMe]);
    expected.installFolder[name] = scratch::readFile(extracted + name);
  }
  scratch::removeAll(folder);
  return expected;
}

void expectInstalled(const ExpectedInstall& expected) {
  for (const auto& [name, bytes] : expected.systemFiles) {
    EXPECT_TRUE(scratch::readFile(systemFolder() + name) == bytes) << name << " in the system folder";
  }
  // The saver's folder is the system folder plus the saver name and " dir", e.g. "Night" gives
  // "<system>Night dir\".
  const FileTree installed = readTree(systemFolder() + expected.saverName + " dir\\");
  std::vector<std::string> names, expectedNames;
  for (const auto& file : installed) names.push_back(file.first);
  for (const auto& file : expected.installFolder) expectedNames.push_back(file.first);
  // Both maps iterate in key order, so this single comparison catches missing and unexpected files
  // alike before the byte checks below.
  EXPECT_EQ(names, expectedNames) << "the saver's folder";
  for (const auto& [name, bytes] : expected.installFolder) {
    const auto found = installed.find(name);
    EXPECT_TRUE(found != installed.end() && found->second == bytes) << name << " in the saver's folder";
  }
}

void expectNothingInstalled(const ExpectedInstall& expected) {
  EXPECT_FALSE(scratch::fileExists(systemFolder() + expected.moduleName));
  EXPECT_FALSE(scratch::folderExists(systemFolder() + expected.saverName + " dir\\"));
  EXPECT_EQ(uninstallEntry(expected.saverName).root, nullptr);
}

CleanMachine::CleanMachine(std::string saverName)
    : saverName_(std::move(saverName)), savedSetting_(activeSaverSetting()) {
  forgetSaver();
  for (const std::string& folder : workingFolders()) scratch::removeAll(scratch::tempBase() + folder);
}

CleanMachine::~CleanMachine() {
  forgetSaver();
  // A null value deletes the SCRNSAVE.EXE line, so a machine that had no setting ends without one.
  WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", savedSetting_ ? savedSetting_->c_str() : nullptr, "system.ini");
}

void CleanMachine::forgetSaver() const {
  for (const std::string& folder : {systemFolder(), windowsFolder()}) {
    // Each name is removed from both folders because plantEarlierCopy may have put a copy in
    // either.
    scratch::removeAll(folder + saverName_ + ".scr");
    scratch::removeAll(folder + saverName_ + " dir");
  }
  deleteUninstallKey(HKEY_LOCAL_MACHINE, saverName_);
  deleteUninstallKey(HKEY_CURRENT_USER, saverName_);
}

std::string plantEarlierCopy(const std::string& folder, const std::string& saverName) {
  const std::string module = "earlier module of " + saverName;
  // The folder must end in a backslash, as systemFolder() and windowsFolder() do. The module's
  // text is returned so a test can tell whether the installer replaced it.
  scratch::writeFile(folder + saverName + ".scr", module);
  scratch::makeFolder(folder + saverName + " dir");
  scratch::writeFile(folder + saverName + " dir\\old.txt", "earlier");
  return module;
}

}  // namespace scenario

namespace scenario {

DisplayPanelTurn::DisplayPanelTurn() {
  // A named mutex is shared by every process that opens this name, so separate test programs
  // serialise on it.
  mutex_ = CreateMutexA(nullptr, FALSE, "SaverDisplayPanelTests");
  if (mutex_ == nullptr) return;
  const DWORD waited = WaitForSingleObject(mutex_, 120000);
  // An abandoned mutex, left by a run that died holding it, is still owned by this thread and
  // counts as having the turn. After 120 seconds the test fails but carries on.
  EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "another test keeps the display panel";
}

DisplayPanelTurn::~DisplayPanelTurn() {
  if (mutex_ == nullptr) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

void placePanelStandIn(const std::string& installer, const std::string& log) {
  // The folder keeps its trailing backslash; a path without one yields "", so the copy goes to the
  // current directory.
  const std::string folder = installer.substr(0, installer.find_last_of('\\') + 1);
  EXPECT_TRUE(CopyFileA(paths::panelStandIn().c_str(), (folder + "rundll32.exe").c_str(), FALSE));
  scratch::removeAll(log);
  // Set in this process only, so it reaches installers started after this call through
  // inheritance, not ones already running.
  SetEnvironmentVariableA("SAVER_PANEL_LOG", log.c_str());
}

}  // namespace scenario

namespace scenario {

namespace {
const char* const kViewerExtension = ".scnreadme";
const char* const kViewerClass = "SaverScenarioReadMe";

void setDefault(const std::string& key, const std::string& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot create HKCR\\" << key;
    return;
  }
  // The length includes the terminator, as REG_SZ data needs; a null name writes the key's default
  // value.
  RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
}
}  // namespace

ReadMeViewer::ReadMeViewer() : copy_(workFolder() + "opened-readme.txt") {
  scratch::removeAll(copy_);
  setDefault(kViewerExtension, kViewerClass);
  // Opening any ".scnreadme" file now runs cmd's copy of the document onto copy_, so its contents
  // show what was opened.
  setDefault(std::string(kViewerClass) + "\\shell\\open\\command",
             systemFolder() + "cmd.exe /c copy \"%1\" \"" + copy_ + "\"");
}

ReadMeViewer::~ReadMeViewer() {
  const std::string classKey = kViewerClass;
  // Keys go deepest first, because RegDeleteKeyA will not delete a key that still has subkeys; the
  // final "" deletes the class key itself.
  for (const char* key : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""}) {
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (classKey + key).c_str());
  }
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kViewerExtension);
  scratch::removeAll(copy_);
}

std::string ReadMeViewer::document() const {
  const std::string path = workFolder() + "readme" + kViewerExtension;
  scratch::writeFile(path, scratch::readFile(paths::examples() + "\\common\\readme.txt"));
  return path;
}

std::string ReadMeViewer::opened(int timeoutMs) const {
  std::string text;
  // Polls until the copy has any content; on timeout the result is "", the same as an opened empty
  // document.
  uidriver::waitUntil([&] { return !(text = scratch::readFile(copy_)).empty(); }, timeoutMs);
  return text;
}

}  // namespace scenario
