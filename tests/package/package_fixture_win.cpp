/*
 * Sets up and tears down the shared state every package test starts from, and builds the sample
 * package. SetUp resets the globals the installer code keeps, from recorded dialogs and the open
 * data file to package state, saver settings and run flags, then makes fresh folders and routes
 * status and progress to the recorder; TearDown undoes this and sweeps the system folder for names
 * starting with the program's prefix. startWith runs the start-up in the installer's order,
 * reading the directory only after the copy returned 0. samplePackage fills its compressor slot
 * from the library built next to the test program.
 */
#include "tests/package/package_fixture.h"

#include <windows.h>

#include "core/run_flags.h"
#include "package/data_file.h"
#include "package/package_reader.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/scratch.h"

void PackageTest::SetUp() {
  dialogs::reset();
  closeDataFile();
  packageState() = PackageState{};
  saverSettings() = SaverSettings{};
  runFlags() = RunFlags{};
  ASSERT_EQ(prepareFolders(), 0);
  setInstallerFeedback(&feedback);
  scratch::removeAll(installFolder());
}

void PackageTest::TearDown() {
  // The recorder is a fixture member, so it is unhooked before the fixture goes away.
  setInstallerFeedback(nullptr);
  closeDataFile();
  scratch::removeAll(tempFolder());
  scratch::removeAll(installFolder());
  scratch::removeAll(exePath());
  // Kind 2 and 3 entries of the tests land in the system folder.
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((systemFolder() + kPackageTestPrefix + "*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      scratch::removeAll(systemFolder() + found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
}

std::string PackageTest::exePath() const { return scratch::tempBase() + kPackageTestPrefix + " Setup.exe"; }

std::string PackageTest::installFolder() const { return systemFolder() + kSaverName + " dir\\"; }

void PackageTest::writeInstaller(const Bytes& bytes) {
  scratch::writeFile(exePath(), bytes);
  setInstallerPaths();
  packageState().exePath = exePath();
}

InstallError PackageTest::startWith(const TestPackage& package) {
  writeInstaller(package.build());
  InstallError result = copyInstallerToTemp();
  if (result == 0) result = readPackageDirectory();
  if (result != 0) return result;
  setSaverPaths();
  return createSaverFolder(systemFolder(), packageState().saverName);
}

Bytes compressorLibrary() {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, n);
  path = path.substr(0, path.find_last_of('\\') + 1) + kCompressorLibraryName;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the built library the compressor slot simply gets no bytes instead of failing here.
  if (h == INVALID_HANDLE_VALUE) return {};
  Bytes bytes(GetFileSize(h, nullptr));
  DWORD got = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(h);
  // A short read shrinks the buffer to what was actually read.
  bytes.resize(got);
  return bytes;
}

TestPackage samplePackage(const std::string& saverName, const Bytes& dataFile) {
  TestPackage p;
  p.header.installMode = InstallMode::Bitmap;
  p.header.offerDisplayPanel = 1;
  setSaverName(p.header, saverName);
  p.slots[Slot::Compressor] = TestEntry{kCompressorStoredName, EntryKind::TempRenamed, compressorLibrary()};
  // A trailing true stores the entry compressed; the compressor in slot 1 is stored plain.
  p.slots[Slot::Picture] = TestEntry{"installer.bmp", EntryKind::Temp, sampleBytes(3000, 2), true};
  p.slots[Slot::Module] = TestEntry{saverName + ".scr", EntryKind::SystemFolder, sampleBytes(5000, 3)};
  p.slots[Slot::SaverMovie] = TestEntry{"movie.scf", EntryKind::SaverFile, sampleBytes(20000, 4), true};
  p.slots[Slot::DataFile] =
      TestEntry{saverName + ".ssd", EntryKind::TempRenamed, dataFile.empty() ? sampleBytes(2000, 5) : dataFile};
  p.slots[Slot::Support1] = TestEntry{"saver1.dll", EntryKind::SaverFile, sampleBytes(700, 6)};
  p.slots[Slot::Support2] = TestEntry{"saver2.dll", EntryKind::SaverFile, sampleBytes(900, 7), true};
  return p;
}
