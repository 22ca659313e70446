// No library planted beside the installer is loaded. A marker library lies
// beside the installer under the name of each library the installer loads
// and of those that system libraries commonly load by bare name (and as the
// compressor's name); each writes a file the moment it is loaded. Wine
// prefers its own built-in libraries: CTest runs this program with
// WINEDLLOVERRIDES naming each planted library native-first, so that Wine
// searches for them as Windows does, the program's folder first. The names
// left out, and why, are in CMakeLists.txt.
//
// The installer runs interactively and quietly and installs as usual
// without loading a marker; a control program in the same folder loads
// every marker by bare name, so the test cannot pass by accident.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/system_library.h"
#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_machine.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_player.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"

namespace {

using namespace scenario;

const char* const kMarkerSuffix = ".loaded";

// The names WINEDLLOVERRIDES prefers native for ("a,b,c=n,b"), with ".dll".
std::vector<std::string> nativeFirstNames() {
  const char* overrides = std::getenv("WINEDLLOVERRIDES");
  std::vector<std::string> names;
  std::string entries = overrides != nullptr ? overrides : "";
  std::size_t start = 0;
  while (start <= entries.size()) {
    const std::size_t end = std::min(entries.find(';', start), entries.size());
    const std::string entry = entries.substr(start, end - start);
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && entry.substr(equals + 1) == "n,b") {
      std::size_t at = 0;
      while (at < equals) {
        const std::size_t comma = std::min(entry.find(',', at), equals);
        names.push_back(entry.substr(at, comma - at) + ".dll");
        at = comma + 1;
      }
    }
    start = end + 1;
  }
  return names;
}

// Every planted name: the overridden libraries and the compressor, which
// the installer loads from its own working folder only.
std::vector<std::string> plantedNames() {
  std::vector<std::string> names = nativeFirstNames();
  names.push_back("impborl.dll");
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

// A program that dies of a marker (which exports nothing) ends at once
// instead of waiting for an answer in Wine's crash dialog (the prefix is the
// tests' own).
void endCrashesWithoutDialog() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineDbg", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const DWORD no = 0;
  RegSetValueExA(key, "ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&no), sizeof no);
  RegCloseKey(key);
}

// The folder a download lands in (one per test, so that a program a failed
// test left behind holds no file of the next), with a marker under every
// planted name.
class PlantedFolder : public testing::Test {
 protected:
  void SetUp() override {
    endCrashesWithoutDialog();
    names_ = plantedNames();
    ASSERT_GT(names_.size(), 10u) << "WINEDLLOVERRIDES names no native-first libraries: run this test through CTest";
    scratch::removeAll(folder());
    scratch::makeFolder(folder());
    const std::string marker = uidriver::windowsPath(SAVER_PLANTED_MARKER);
    for (const std::string& name : names_) ASSERT_TRUE(CopyFileA(marker.c_str(), (folder() + name).c_str(), FALSE));
  }

  void TearDown() override { scratch::removeAll(folder()); }

  static std::string folder() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    return workFolder() + name + "\\";
  }

  // "name (by program)" for every marker written.
  static std::vector<std::string> markersWritten() {
    std::vector<std::string> found;
    for (const std::string& file : scratch::listFiles(folder())) {
      const std::size_t suffix = file.size() - std::string(kMarkerSuffix).size();
      if (file.size() > std::string(kMarkerSuffix).size() && file.compare(suffix, std::string::npos, kMarkerSuffix) == 0) {
        found.push_back(file.substr(0, suffix) + " (by " + scratch::readFile(folder() + file) + ")");
      }
    }
    return found;
  }

  static void forgetMarkers() {
    for (const std::string& file : scratch::listFiles(folder())) {
      if (file.find(kMarkerSuffix) != std::string::npos) scratch::removeAll(folder() + file);
    }
  }

  // The control program, run from the planted folder; how many names loaded.
  static int runProbe(const std::string& arguments) {
    const std::string probe = folder() + "planted_probe.exe";
    if (!scratch::fileExists(probe)) CopyFileA(uidriver::windowsPath(SAVER_PLANTED_PROBE).c_str(), probe.c_str(), FALSE);
    return scratch::run("\"" + probe + "\" " + arguments);
  }

  std::vector<std::string> names_;
};

TEST_F(PlantedFolder, WineItselfLoadsNoneOfThePlantedNamesBeforeAProgramStarts) {
  EXPECT_EQ(runProbe(""), 0);
  EXPECT_EQ(markersWritten(), std::vector<std::string>{});
}

TEST_F(PlantedFolder, AProgramThatLoadsByBareNameLoadsEveryMarker) {
  EXPECT_EQ(runProbe("load" + joined(names_)), static_cast<int>(names_.size()));
  EXPECT_EQ(markersWritten().size(), names_.size()) << "the override does not reach every planted name";
}

TEST_F(PlantedFolder, AfterTheInstallersFirstCallNoBareNameFindsAMarker) {
  runProbe("restrict" + joined(names_));
  EXPECT_EQ(markersWritten(), std::vector<std::string>{});
}

// Where SetDefaultDllDirectories is missing (and SetDllDirectory too), the
// libraries loaded from the system folder at the start are what later loads
// by bare name find. Only the names this system has can be checked: on a
// system without a library no system library loads it either.
class PreloadedLibraries : public PlantedFolder, public testing::WithParamInterface<const char*> {};

TEST_P(PreloadedLibraries, BareNamesFindTheSystemsCopies) {
  std::vector<std::string> present;
  for (const char* name : core::kPreloadedLibraries) {
    if (scratch::fileExists(systemFolder() + name)) present.push_back(name);
  }
  ASSERT_GT(present.size(), 8u);
  EXPECT_EQ(runProbe(std::string(GetParam()) + joined(present)), static_cast<int>(present.size()));
  EXPECT_EQ(markersWritten(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SystemsWithout, PreloadedLibraries, testing::Values("preload", "preload-early"),
                         [](const testing::TestParamInfo<const char*>& mode) {
                           return std::string(mode.param) == "preload" ? "DefaultDirectories" : "AnySearchFunction";
                         });

// The installer, built into the planted folder, run as a user would.
class InstallerBesidePlantedLibraries : public PlantedFolder {
 protected:
  void prepare(PackageSpec spec) {
    machine_ = std::make_unique<CleanMachine>(spec.name);
    installer_ = buildInstaller(spec, folder().substr(workFolder().size()) + spec.name + " Setup.exe");
    ASSERT_FALSE(installer_.empty());
    expected_ = expectedInstall(installer_);
  }

  void expectInstalledWithoutMarkers() {
    expectInstalled(expected_);
    EXPECT_EQ(uninstallEntry(expected_.saverName).displayName, expected_.saverName + " Screen Saver");
    EXPECT_EQ(markersWritten(), std::vector<std::string>{});
  }

  static std::string uniqueName(const std::string& base) { return base + " " + std::to_string(GetCurrentProcessId()); }

  PlayerSetup player_{7};
  DisplayPanelTurn panelTurn_;
  std::unique_ptr<CleanMachine> machine_;
  std::string installer_;
  ExpectedInstall expected_;
};

// The movie package brings the player control in through COM and the
// read-me through the shell.
TEST_F(InstallerBesidePlantedLibraries, InteractiveInstallationOfAMovieLoadsNoMarker) {
  ReadMeViewer viewer;
  PackageSpec spec = packageNamed(uniqueName("Planted Movie"));
  spec.mode = "movie";
  spec.picture = "movie/installer.swf";
  spec.readme = viewer.document();
  spec.displayPanel = true;
  prepare(spec);
  Installer run(installer_);
  HWND window = run.waitUntilReady("Install Screen Saver: " + expected_.saverName);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::clickButton(window, "Install"));
  ASSERT_TRUE(run.answer("No").has_value()) << "no control-panel question";
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_FALSE(viewer.opened(5000).empty()) << "the read-me was not opened";
  expectInstalledWithoutMarkers();
}

TEST_F(InstallerBesidePlantedLibraries, QuietInstallationLoadsNoMarker) {
  prepare(packageNamed(uniqueName("Planted Quiet")));
  Installer run(installer_, withArguments("/q"));
  EXPECT_EQ(run.exitCode(), 0u);
  expectInstalledWithoutMarkers();
}

}  // namespace
