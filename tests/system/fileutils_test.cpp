// The file and folder utilities on real files under Wine: a private TEMP,
// the prefix's own Windows and system folders, and files held busy by a
// second process.
#include <windows.h>

#include <gtest/gtest.h>
#include <winioctl.h>

#include <cstring>
#include <string>

#include "system/VLM_FileUtils.h"
#include "tests/support/case_name.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/held_file.h"
#include "tests/support/scratch.h"

namespace {
// Returns an empty string both when the variable is absent and when it does not fit:
// GetEnvironmentVariableA returns 0 for the first and the needed size, at least MAX_PATH, for the
// second, and both lead to length 0 here.
std::string env(const char* name) {
  char buffer[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA(name, buffer, MAX_PATH);
  return std::string(buffer, n < MAX_PATH ? n : 0);
}

// Restores an environment variable that a test changes.
class EnvOverride {
 public:
  // The old value is read before the new one is set, so the destructor can write it back.
  EnvOverride(const char* name, const char* value) : name_(name), old_(env(name)) {
    SetEnvironmentVariableA(name, value);
  }
  // old_.c_str() is never null, so the variable is given a value again rather than deleted, even
  // if it was absent before.
  ~EnvOverride() { SetEnvironmentVariableA(name_, old_.c_str()); }

 private:
  // Holds the caller's pointer, not a copy, so the name passed in must outlive the override; the
  // tests pass string literals.
  const char* name_;
  std::string old_;
};

// The folder getters are expected to return paths ending in exactly one backslash. This adds one
// only when it is missing, so an empty string becomes a lone backslash.
std::string withBackslash(std::string s) {
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

// Each test gets an empty folder, "work\\" under scratch::tempBase(), and a cleared record of
// shown dialogs.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dialogs::reset();
    dir_ = scratch::tempBase() + "work\\";
    // Anything an interrupted earlier run left behind is removed before the folder is made, so no
    // test starts on stale files.
    scratch::removeAll(dir_);
    scratch::makeFolder(dir_);
  }
  void TearDown() override { scratch::removeAll(dir_); }

  std::string dir_;
};

// --- folders ---------------------------------------------------------------

TEST_F(FilesTest, PrepareFoldersSetsAllThreeWithBackslashes) {
  // prepareFolders fills the three folder getters checked below and reports 0 on success.
  ASSERT_EQ(prepareFolders(), 0);
  char buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
  // GetSystemDirectoryA returns the length without the terminator, so the string built from buffer
  // and n is exactly the path.
  EXPECT_EQ(systemFolder(), withBackslash(std::string(buffer, n)));
  EXPECT_EQ(windowsFolder(), withBackslash(env("WINDIR")));
  // rfind with position 0 is a starts-with check: the temp folder must begin with tempBase
  // followed by "KRX", whatever number was free.
  EXPECT_EQ(tempFolder().rfind(scratch::tempBase() + "KRX", 0), 0u) << tempFolder();
  EXPECT_EQ(tempFolder().back(), '\\');
  EXPECT_TRUE(scratch::folderExists(tempFolder()));
  // prepareFolders really creates this folder outside dir_, so TearDown would not take it away.
  scratch::removeAll(tempFolder());
}

TEST_F(FilesTest, TempFolderTakesTheSmallestFreeNumber) {
  // TEMP is pointed at dir_ so that makeTempFolder numbers its folders inside a folder the test
  // controls.
  const EnvOverride temp("TEMP", dir_.c_str());  // with its trailing backslash
  scratch::makeFolder(dir_ + "KRX1");
  scratch::makeFolder(dir_ + "KRX2");
  std::string folder;
  // KRX1 and KRX2 are taken, so the first free number is 3, and the result carries a trailing
  // backslash.
  ASSERT_EQ(makeTempFolder("KRX", folder), 0);
  EXPECT_EQ(folder, dir_ + "KRX3\\");
  scratch::removeAll(dir_ + "KRX1");
  // With KRX1 freed, the search starts again at 1, so a gap is reused rather than counting on from
  // the highest number.
  ASSERT_EQ(makeTempFolder("KRX", folder), 0);
  EXPECT_EQ(folder, dir_ + "KRX1\\");
  // A file of a candidate's name is passed over too.
  scratch::writeFile(dir_ + "FlashPanel1", "x");
  // A plain file named FlashPanel1 makes 1 unusable as well, so the result is FlashPanel2.
  ASSERT_EQ(makeTempFolder("FlashPanel", folder), 0);
  EXPECT_EQ(folder, dir_ + "FlashPanel2\\");
}

TEST_F(FilesTest, TempFolderWithoutBackslashInTemp) {
  // dir_ without its final backslash; makeTempFolder must add the separator itself and reach the
  // same KRX1 path.
  std::string bare = dir_;
  bare.pop_back();
  const EnvOverride temp("TEMP", bare.c_str());
  std::string folder;
  ASSERT_EQ(makeTempFolder("KRX", folder), 0);
  EXPECT_EQ(folder, dir_ + "KRX1\\");
}

TEST_F(FilesTest, TempFolderWhenAllThousandAreTakenIsAFailure) {
  const EnvOverride temp("TEMP", dir_.c_str());
  // Fills Full1 to Full1000, the whole range that makeTempFolder tries, so no number is left for
  // it.
  for (int n = 1; n <= 1000; ++n) scratch::makeFolder(dir_ + "Full" + std::to_string(n));
  std::string folder;
  EXPECT_EQ(makeTempFolder("Full", folder), ERROR_ALREADY_EXISTS);
  // On this failure the output keeps the base path and the prefix, with no number and no trailing
  // backslash.
  EXPECT_EQ(folder, dir_ + "Full");
}

TEST_F(FilesTest, TempFolderBelowAMissingTempGivesTheSystemsNumber) {
  // Two levels below dir_ are missing, so making the folder fails. The system's
  // ERROR_PATH_NOT_FOUND is passed through unchanged, and the output holds the unnumbered
  // candidate.
  const std::string missing = dir_ + "no\\such";
  const EnvOverride temp("TEMP", missing.c_str());
  std::string folder;
  EXPECT_EQ(makeTempFolder("KRX", folder), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(folder, missing + "\\KRX");
}

TEST_F(FilesTest, EmptyTempAndWindirFallBackToTheSystemsFolders) {
  // An empty TEMP must count as unset, so makeTempFolder falls back to the system's temp path. TMP
  // points that path at dir_, so the folder still lands there.
  const EnvOverride temp("TEMP", "");
  const EnvOverride tmp("TMP", dir_.c_str());  // GetTempPath's first choice
  // With WINDIR empty, getWindowsFolder must give the folder that GetWindowsDirectoryA reports
  // instead of the empty variable.
  const EnvOverride windir("WINDIR", "");
  std::string folder;
  ASSERT_EQ(makeTempFolder("KRX", folder), 0);
  EXPECT_EQ(folder, dir_ + "KRX1\\");
  char buffer[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  // GetWindowsDirectoryA's count excludes the terminator, as with GetSystemDirectoryA above.
  EXPECT_EQ(getWindowsFolder(), withBackslash(std::string(buffer, n)));
}

// --- removing files --------------------------------------------------------

TEST_F(FilesTest, RemoveFileClearsAttributesAndIgnoresMissingFiles) {
  const std::string path = dir_ + "stubborn.txt";
  // Two attribute sets: read-only alone, and read-only with hidden and system. removeFile must
  // clear them before deleting, and streaming attrs names the set that failed.
  for (DWORD attrs : {DWORD{FILE_ATTRIBUTE_READONLY},
                      DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    scratch::writeFile(path, "x");
    SetFileAttributesA(path.c_str(), attrs);
    EXPECT_EQ(removeFile(path), 0) << attrs;
    EXPECT_FALSE(scratch::fileExists(path)) << attrs;
  }
  // A file that never existed counts as removed: the result is 0, not an error.
  EXPECT_EQ(removeFile(dir_ + "never-was.txt"), 0);
}

TEST_F(FilesTest, RemoveFileOfABusyFileIsFileBusy) {
  const std::string path = dir_ + "busy.txt";
  scratch::writeFile(path, "x");
  // HeldFile keeps the file busy while it is in scope. held() reports whether that worked, and the
  // test stops if it did not, rather than blaming removeFile.
  HeldFile held(path);
  ASSERT_TRUE(held.held());
  // A file busy elsewhere gives err::FileBusy, and the file stays where it was.
  EXPECT_EQ(removeFile(path), err::FileBusy);
  EXPECT_TRUE(scratch::fileExists(path));
}

// One row of the table: the file's name, whether it is held busy, the attempts passed to
// removeFileRetrying, the expected result and whether the file must still exist afterwards.
struct RetryCase {
  const char* name;
  const char* file;
  bool busy;
  int attempts;
  InstallError expected;
  bool remains;
};

// A busy ".scr" file, in any letter case, gives SaverBusy. Other busy names give FileBusy, and
// "saver.scr.txt" shows that only the final extension counts. Zero or negative attempts make no
// try at all, so even a free file stays and the result is GeneralFailure. One attempt is enough
// for a free file.
const RetryCase kRetryCases[] = {
    {"BusySaver", "MySaver.scr", true, 1000, err::SaverBusy, true},
    {"BusySaverInCapitals", "MYSAVER.SCR", true, 1000, err::SaverBusy, true},
    {"BusyPackageCopy", "temp.dat", true, 100, err::FileBusy, true},
    {"BusyScrNotTheExtension", "saver.scr.txt", true, 3, err::FileBusy, true},
    {"ZeroAttemptsLeaveTheFile", "temp.dat", false, 0, err::GeneralFailure, true},
    {"NegativeAttemptsLeaveTheFile", "MySaver.scr", false, -5, err::GeneralFailure, true},
    {"FreeFileOneAttempt", "MySaver.scr", false, 1, err::Success, false},
};

class RemoveFileRetrying : public FilesTest, public testing::WithParamInterface<RetryCase> {};

// Every file is made read-only first, so a successful removal also shows that the attribute was
// cleared.
TEST_P(RemoveFileRetrying, Case) {
  const RetryCase& c = GetParam();
  const std::string path = dir_ + c.file;
  scratch::writeFile(path, "x");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  if (c.busy) {
    // held lives only inside this branch, so the file is released before the existence check
    // below. A busy case that expects the file to remain therefore shows that removeFileRetrying
    // had given up before the release.
    HeldFile held(path);
    ASSERT_TRUE(held.held());
    EXPECT_EQ(removeFileRetrying(path, c.attempts), c.expected);
  } else {
    EXPECT_EQ(removeFileRetrying(path, c.attempts), c.expected);
  }
  EXPECT_EQ(scratch::fileExists(path), c.remains);
}

INSTANTIATE_TEST_SUITE_P(Files, RemoveFileRetrying, testing::ValuesIn(kRetryCases), CaseName());

// --- removing trees ---------------------------------------------------------

TEST_F(FilesTest, RemoveFolderTreeRemovesHiddenReadOnlyAndSystemEntries) {
  // The files and the folders themselves carry read-only, hidden and system bits. removeFolderTree
  // must clear each one, down to a file two levels deep, before the whole tree is gone and 0 is
  // returned.
  const std::string tree = dir_ + "tree\\";
  scratch::makeFolder(tree);
  scratch::makeFolder(tree + "sub");
  scratch::makeFolder(tree + "sub\\deeper");
  scratch::writeFile(tree + "plain.txt", "a");
  scratch::writeFile(tree + "secret.txt", "b");
  scratch::writeFile(tree + "sub\\deeper\\core.sys", "c");
  SetFileAttributesA((tree + "secret.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((tree + "sub\\deeper\\core.sys").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((tree + "sub").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((tree + "sub\\deeper").c_str(), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(removeFolderTree(tree), 0);
  EXPECT_FALSE(scratch::folderExists(tree));
}

TEST_F(FilesTest, RemoveFolderTreeOfNothing) {
  // A folder that is not there counts as removed. An empty path is refused with GeneralFailure.
  EXPECT_EQ(removeFolderTree(dir_ + "absent\\"), 0);
  EXPECT_EQ(removeFolderTree(""), err::GeneralFailure);
}

TEST_F(FilesTest, RemoveFolderTreeWithABusyFile) {
  const std::string tree = dir_ + "tree\\";
  scratch::makeFolder(tree);
  scratch::writeFile(tree + "busy.txt", "x");
  HeldFile held(tree + "busy.txt");
  ASSERT_TRUE(held.held());
  // A busy file directly in the tree gives FileBusy, the same result as removeFile, and the file
  // stays.
  EXPECT_EQ(removeFolderTree(tree), err::FileBusy);
  EXPECT_TRUE(scratch::fileExists(tree + "busy.txt"));
}

TEST_F(FilesTest, RemoveFolderTreeWithABusyFileInASubfolderIsGeneralFailure) {
  const std::string tree = dir_ + "tree\\";
  scratch::makeFolder(tree);
  scratch::makeFolder(tree + "a");
  scratch::makeFolder(tree + "z");
  scratch::writeFile(tree + "a\\busy.txt", "x");
  scratch::writeFile(tree + "z\\free.txt", "x");
  scratch::writeFile(tree + "top.txt", "x");
  HeldFile held(tree + "a\\busy.txt");
  ASSERT_TRUE(held.held());
  // One level down, the busy file keeps its subfolder, and that surfaces as GeneralFailure rather
  // than FileBusy. The top folder stays too, because it is not empty.
  EXPECT_EQ(removeFolderTree(tree), err::GeneralFailure);
  EXPECT_TRUE(scratch::fileExists(tree + "a\\busy.txt"));
  // The listing goes on past the subfolder that stays.
  EXPECT_FALSE(scratch::fileExists(tree + "top.txt"));
  EXPECT_FALSE(scratch::folderExists(tree + "z"));
}

// A link to a folder, as the find functions show it (a reparse point that is
// a folder), for as long as this lives. A junction where the system makes
// one. Wine cannot (it refuses the reparse point, and CreateSymbolicLink does
// nothing), but it shows a Unix symbolic link to a folder as such a reparse
// point and starts Unix programs: there the link is made, and taken away
// again, with ln and rm. Wine cannot remove such a link itself either
// (RemoveDirectory follows it), so a test accepts a link that stays.
class FolderLink {
 public:
  // A junction is tried first, and a Unix link only when that fails. unix_ is set only on the Unix
  // route, so the destructor can tell which way the link was made.
  FolderLink(const std::string& link, const std::string& target) : link_(link) {
    made_ = makeJunction(target) || makeUnixLink(target);
  }
  // A link that the code under test has already taken away needs nothing more.
  ~FolderLink() {
    if (!isThere()) return;
    if (!unix_.empty()) {
      scratch::run("Z:\\bin\\rm \"" + unix_ + "\"");
      // The destructor waits up to about five seconds for the link to disappear and does not
      // report it if the link stays.
      waitUntil([&] { return !isThere(); });
    } else {
      // For a junction, RemoveDirectoryA removes the link itself, not the folder it points to.
      RemoveDirectoryA(link_.c_str());
    }
  }
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;

  bool made() const { return made_; }
  // Only a reparse point counts. A missing path, or an ordinary folder left in the link's place,
  // reads as no link.
  bool isThere() const {
    const DWORD a = GetFileAttributesA(link_.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }

 private:
  bool makeJunction(const std::string& target) {
    struct MountPoint {
      DWORD tag;
      WORD dataLength;
      WORD reserved;
      WORD substituteOffset;
      WORD substituteLength;
      WORD printOffset;
      WORD printLength;
      WCHAR paths[2 * MAX_PATH + 8];
    } point{};
    WCHAR wide[MAX_PATH];
    // A result of 0 is a failed conversion and 1 is an empty target (only the terminator), so both
    // are refused.
    if (MultiByteToWideChar(CP_ACP, 0, target.c_str(), -1, wide, MAX_PATH) <= 1) return false;
    const std::wstring printed(wide);
    const std::wstring substitute = L"\\??\\" + printed;
    // For the target "C:\\t" (4 characters), the substitute has 8 characters, so substituteBytes
    // is 16 and printBytes is 8.
    const WORD substituteBytes = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
    const WORD printBytes = static_cast<WORD>(printed.size() * sizeof(WCHAR));
    point.tag = IO_REPARSE_TAG_MOUNT_POINT;
    point.substituteLength = substituteBytes;
    // The print name starts after the substitute's terminator; in the example that is 16 + 2 = 18.
    point.printOffset = static_cast<WORD>(substituteBytes + sizeof(WCHAR));
    point.printLength = printBytes;
    std::memcpy(point.paths, substitute.c_str(), substituteBytes + sizeof(WCHAR));
    std::memcpy(reinterpret_cast<char*>(point.paths) + point.printOffset, printed.c_str(), printBytes + sizeof(WCHAR));
    // The length is counted from substituteOffset: four WORD fields (8 bytes), then both strings
    // with their terminators. In the example that is 8 + 18 + 8 + 2 = 36.
    point.dataLength = static_cast<WORD>(4 * sizeof(WORD) + point.printOffset + printBytes + sizeof(WCHAR));
    // The reparse point is set on an existing empty folder, so the folder is made first and
    // removed again if the point cannot be set.
    if (!CreateDirectoryA(link_.c_str(), nullptr)) return false;
    HANDLE h = CreateFileA(link_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    // The buffer size adds 8 bytes for tag, dataLength and reserved, which dataLength does not
    // count.
    const bool made = h != INVALID_HANDLE_VALUE && DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &point,
                                                                   point.dataLength + 8u, nullptr, 0, &returned,
                                                                   nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!made) RemoveDirectoryA(link_.c_str());
    return made;
  }

  // Both paths must have a Unix form. If either conversion fails, no command is run and no link
  // exists.
  bool makeUnixLink(const std::string& target) {
    const std::string unixTarget = unixPathOf(target);
    unix_ = unixPathOf(link_);
    if (unixTarget.empty() || unix_.empty()) return false;
    // Wine does not wait for a Unix program: the link is looked for instead.
    scratch::run("Z:\\bin\\ln -s \"" + unixTarget + "\" \"" + unix_ + "\"");
    return waitUntil([&] { return isThere(); });
  }

  static std::string unixPathOf(const std::string& path) {
    using ToUnix = char*(__cdecl*)(const WCHAR*);
    // wine_get_unix_file_name is looked up at run time. Where kernel32 does not export it, toUnix
    // is null and the Unix route is not available.
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH];
    if (toUnix == nullptr || MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) <= 1) return "";
    char* unix = toUnix(wide);
    if (unix == nullptr) return "";
    std::string result(unix);
    // The returned text is copied first and then freed with HeapFree on the process heap.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
  }

  template <class Condition>
  static bool waitUntil(Condition condition) {
    // Polls every 10 ms, 500 times (about five seconds), then checks once more, so a condition met
    // at the very end still counts.
    for (int i = 0; i < 500; ++i) {
      if (condition()) return true;
      Sleep(10);
    }
    return condition();
  }

  // link_ is the Windows path of the link; unix_ is its Unix form and stays empty unless the Unix
  // route was tried.
  std::string link_;
  std::string unix_;
  bool made_ = false;
};

// A link that stays keeps its parent, as a subfolder that stays does.
InstallError resultWith(const FolderLink& link) { return link.isThere() ? err::GeneralFailure : err::Success; }

TEST_F(FilesTest, RemoveFolderTreeTakesALinkAwayButNotWhatItPointsTo) {
  const std::string outside = dir_ + "outside\\";
  const std::string tree = dir_ + "tree\\";
  scratch::makeFolder(outside);
  scratch::writeFile(outside + "keep.txt", "not in the tree");
  scratch::makeFolder(tree);
  scratch::writeFile(tree + "own.txt", "x");
  // The link inside the tree points to outside, whose file must survive. removeFolderTree has to
  // take the link away without going into it.
  FolderLink inside(tree + "link", dir_ + "outside");
  // Neither a junction nor a Unix link could be made here, so there is nothing to test.
  if (!inside.made()) GTEST_SKIP() << "no folder links here";
  const InstallError result = removeFolderTree(tree);
  EXPECT_EQ(scratch::readFile(outside + "keep.txt"), "not in the tree");
  EXPECT_FALSE(scratch::fileExists(tree + "own.txt"));
  // Under Wine the link may stay, and then the tree stays with it, so the expected result depends
  // on whether the link is still there.
  EXPECT_EQ(result, resultWith(inside));

  // A link handed over as the folder itself is taken the same way.
  FolderLink alias(dir_ + "alias", dir_ + "outside");
  // A second link, made directly in dir_, stands for a folder that is itself a link.
  ASSERT_TRUE(alias.made());
  // With a trailing backslash, the path names the link itself. outside's file must still be intact
  // afterwards.
  EXPECT_EQ(removeFolderTree(dir_ + "alias\\"), resultWith(alias));
  EXPECT_EQ(scratch::readFile(outside + "keep.txt"), "not in the tree");
}

// --- copying and folders -----------------------------------------------------

TEST_F(FilesTest, CopyFileOverReplacesAProtectedTarget) {
  // Both files are protected. copyFileOver must replace the target despite its bits and leave
  // neither file read-only, hidden or system, so it clears the source's bits as well.
  const std::string source = dir_ + "source.bin";
  const std::string target = dir_ + "target.bin";
  scratch::writeFile(source, "new contents");
  scratch::writeFile(target, "old");
  SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // copyFileOver reports success as a bool.
  ASSERT_TRUE(copyFileOver(source, target));
  EXPECT_EQ(scratch::readFile(target), "new contents");
  const DWORD protectedBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  EXPECT_EQ(scratch::attributes(source) & protectedBits, 0u);
  EXPECT_EQ(scratch::attributes(target) & protectedBits, 0u);
}

TEST_F(FilesTest, CopyFileOverFromAMissingSource) {
  // On failure copyFileOver leaves the reason in GetLastError. It is read immediately, before any
  // other call can change it.
  EXPECT_FALSE(copyFileOver(dir_ + "missing.bin", dir_ + "target.bin"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, CopyFileReplacingGivesTheSystemsNumber) {
  scratch::writeFile(dir_ + "source.bin", "new");
  // copyFileReplacing returns the system's error number itself: 0 when it creates the target, and
  // the copy's own code when the source is missing.
  EXPECT_EQ(copyFileReplacing(dir_ + "source.bin", dir_ + "target.bin"), 0);
  EXPECT_EQ(scratch::readFile(dir_ + "target.bin"), "new");
  EXPECT_EQ(copyFileReplacing(dir_ + "missing.bin", dir_ + "target.bin"), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, CreateFolderPathMakesEveryMissingParent) {
  // Every missing parent is made, whether the path ends in a backslash (here) or not (below).
  createFolderPath(dir_ + "a\\b\\c\\");
  EXPECT_TRUE(scratch::folderExists(dir_ + "a\\b\\c"));
  createFolderPath(dir_ + "x\\y");
  EXPECT_TRUE(scratch::folderExists(dir_ + "x\\y"));
  createFolderPath(dir_ + "a\\b\\c\\");  // all there: nothing to do, nothing reported
}

TEST_F(FilesTest, CreateFolderPathStopsAtARootThatIsNotThere) {
  // On a drive root that does not exist nothing can be made, and the call returns without making
  // anything.
  createFolderPath("Q:\\no\\such\\drive\\");
  EXPECT_FALSE(scratch::folderExists("Q:\\no"));
  // A relative path ends at its first part, below the current folder.
  char old[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, old);
  // A relative path is resolved against the current folder. The current folder is set back before
  // any check, so a failing expectation cannot leave it changed.
  SetCurrentDirectoryA(dir_.c_str());
  createFolderPath("rel\\inner\\");
  SetCurrentDirectoryA(old);
  EXPECT_TRUE(scratch::folderExists(dir_ + "rel\\inner"));
}

TEST_F(FilesTest, ReadFileVersionTakesTheHighWords) {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string helper(self, n);
  // readFileVersion keeps the high word of each of the two version numbers: 7 from the first and
  // 19 from the second.
  helper = helper.substr(0, helper.find_last_of('\\') + 1) + "file_locker.exe";  // version 7.0.19.0
  std::int32_t major = 0, release = 0;
  readFileVersion(helper, major, release);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(release, 19);

  scratch::writeFile(dir_ + "plain.txt", "no resources here");
  // These values are not versions, so they show that a file without version resources leaves both
  // outputs untouched.
  major = -5;
  release = -6;
  readFileVersion(dir_ + "plain.txt", major, release);
  EXPECT_EQ(major, -5);
  EXPECT_EQ(release, -6);
  // A missing file also leaves the outputs untouched.
  readFileVersion(dir_ + "missing.dll", major, release);
  EXPECT_EQ(major, -5);
}

// --- an earlier copy of the saver --------------------------------------------

// A saver of our own name in the real system and Windows folders, removed
// again whatever a test leaves.
class SaverTest : public FilesTest {
 protected:
  // cleanUp needs systemFolder() and windowsFolder(), which prepareFolders fills, and it also
  // clears anything an earlier run left behind.
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(prepareFolders(), 0);
    cleanUp();
  }
  void TearDown() override {
    cleanUp();
    // The temp folder made by prepareFolders lies outside dir_, so it is removed here, before the
    // base TearDown.
    scratch::removeAll(tempFolder());
    FilesTest::TearDown();
  }
  void cleanUp() {
    // The real system and Windows folders are cleaned as well as dir_, so a planted saver never
    // outlives its test.
    for (const std::string& folder : {systemFolder(), windowsFolder(), dir_}) {
      scratch::removeAll(folder + kName + ".scr");
      scratch::removeAll(folder + kName + " dir\\");
    }
  }
  // The read-only movie inside the saver's folder makes every removal clear attributes before
  // deleting.
  void plantSaver(const std::string& folder) {
    scratch::writeFile(folder + kName + ".scr", "module");
    scratch::makeFolder(folder + kName + " dir");
    scratch::writeFile(folder + kName + " dir\\movie.swf", "movie");
    SetFileAttributesA((folder + kName + " dir\\movie.swf").c_str(), FILE_ATTRIBUTE_READONLY);
  }
  std::string module(const std::string& folder) const { return folder + kName + ".scr"; }
  std::string own(const std::string& folder) const { return folder + kName + " dir\\"; }

  // The dialog text is the saver's name followed by this question, as the Ok test checks.
  const std::string question = " screen saver already exists. Overwrite?";
  static constexpr const char* kName = "ReaderTest Saver";
};

TEST_F(SaverTest, SaverExistsByModuleOrByFolder) {
  // An earlier copy exists if either the "<name>.scr" module or the "<name> dir" folder is there.
  EXPECT_FALSE(saverExists(dir_, kName));
  scratch::writeFile(module(dir_), "m");
  EXPECT_TRUE(saverExists(dir_, kName));
  scratch::removeAll(module(dir_));
  scratch::makeFolder(own(dir_));
  EXPECT_TRUE(saverExists(dir_, kName));
}

TEST_F(SaverTest, OnlyInTheWindowsFolderStillAsksAndIsRemovedOnOk) {
  plantSaver(windowsFolder());
  dialogs::answerNext(ui::DialogResult::Ok);
  // The earlier copy is only in the Windows folder, yet the system folder is passed. The question
  // is still asked, and on Ok the Windows copy goes, while the system folder gets an empty own
  // folder and no module.
  EXPECT_EQ(checkExistingSaver(systemFolder(), kName, true, question), 0);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].text, "ReaderTest Saver screen saver already exists. Overwrite?");
  EXPECT_EQ(dialogs::shown()[0].kind, ui::DialogKind::Confirmation);
  EXPECT_EQ(dialogs::shown()[0].buttons, ui::DialogButtons::OkCancel);
  EXPECT_FALSE(saverExists(windowsFolder(), kName));
  EXPECT_TRUE(scratch::folderExists(own(systemFolder())));
  EXPECT_FALSE(scratch::fileExists(module(systemFolder())));
}

TEST_F(SaverTest, CancelLeavesEverythingAsItWas) {
  plantSaver(systemFolder());
  plantSaver(windowsFolder());
  dialogs::answerNext(ui::DialogResult::Cancel);
  // Cancel gives UserAbort, and nothing is removed from either folder.
  EXPECT_EQ(checkExistingSaver(systemFolder(), kName, true, question), err::UserAbort);
  EXPECT_TRUE(scratch::fileExists(module(systemFolder())));
  EXPECT_TRUE(scratch::fileExists(own(systemFolder()) + "movie.swf"));
  EXPECT_TRUE(scratch::fileExists(module(windowsFolder())));
}

TEST_F(SaverTest, WithoutAskingTheOldCopyIsReplacedByAnEmptyFolder) {
  plantSaver(systemFolder());
  // Without asking, no dialog is shown. The module goes, and the own folder is made again empty,
  // so its movie is gone.
  EXPECT_EQ(checkExistingSaver(systemFolder(), kName, false, ""), 0);
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_FALSE(scratch::fileExists(module(systemFolder())));
  EXPECT_TRUE(scratch::folderExists(own(systemFolder())));
  EXPECT_FALSE(scratch::fileExists(own(systemFolder()) + "movie.swf"));
}

TEST_F(SaverTest, NoEarlierCopyNoQuestion) {
  // With no earlier copy, nothing is asked, but the own folder is still made.
  EXPECT_EQ(checkExistingSaver(systemFolder(), kName, true, question), 0);
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_TRUE(scratch::folderExists(own(systemFolder())));
}

TEST_F(SaverTest, ABusyOldModuleStaysWithoutAnError) {
  plantSaver(dir_);
  HeldFile held(module(dir_));
  ASSERT_TRUE(held.held());
  // The busy module cannot be removed, yet the result is 0, and the module and the own folder both
  // remain.
  EXPECT_EQ(checkExistingSaver(dir_, kName, false, ""), 0);
  EXPECT_TRUE(scratch::fileExists(module(dir_)));
  EXPECT_TRUE(scratch::folderExists(own(dir_)));
  EXPECT_EQ(removeSaver(dir_, kName), err::Success);  // the folder goes; the module result is overwritten
  EXPECT_TRUE(scratch::fileExists(module(dir_)));
}

TEST_F(SaverTest, CreateSaverFolder) {
  // An existing folder is also success, a missing parent gives the system's ERROR_PATH_NOT_FOUND
  // unchanged, and a 64-character name still works.
  EXPECT_EQ(createSaverFolder(dir_, kName), 0);
  EXPECT_EQ(createSaverFolder(dir_, kName), 0);  // exists already
  EXPECT_EQ(createSaverFolder(dir_ + "missing\\", kName), ERROR_PATH_NOT_FOUND);
  const std::string longName(64, 'L');
  // The folder is named "<name> dir", the same naming that own() uses.
  EXPECT_EQ(createSaverFolder(dir_, longName), 0);
  EXPECT_TRUE(scratch::folderExists(dir_ + longName + " dir"));
}
}  // namespace
