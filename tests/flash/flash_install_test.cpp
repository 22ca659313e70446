// Before and during a player update under Wine: the old control files
// removed (also when one stays busy), and the carried installer started
// through the shell, waited for, and its control found afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activex_test_support.h"
#include "flash/VLM_FlashUtils.h"
#include "system/VLM_FileUtils.h"
#include "tests/support/case_name.h"
#include "tests/support/held_file.h"
#include "tests/support/scratch.h"

namespace {

enum class FileState { Missing, Plain, ReadOnly, Held };

struct OldFilesCase {
  const char* name;
  FileState flash;    // Flash.ocx
  FileState swflash;  // swflash.ocx
  bool locked;
};

const OldFilesCase kOldFiles[] = {
    {"NeitherThere", FileState::Missing, FileState::Missing, false},
    {"BothRemoved", FileState::Plain, FileState::Plain, false},
    {"ReadOnlyRemoved", FileState::ReadOnly, FileState::Missing, false},
    {"FirstHeld_SecondStillRemoved", FileState::Held, FileState::Plain, true},
    {"SecondHeld_FirstStillRemoved", FileState::ReadOnly, FileState::Held, true},
};

class OldControlFiles : public testing::TestWithParam<OldFilesCase> {
 protected:
  std::string folder_ = scratch::tempBase() + "system\\";
};

TEST_P(OldControlFiles, EveryFileIsTriedAndOneThatStaysIsReported) {
  const OldFilesCase& c = GetParam();
  for (const char* level : {"", "Macromed\\", "Macromed\\Flash\\"}) scratch::makeFolder(folder_ + level);
  const std::string paths[] = {folder_ + kOldFlashControlFiles[0], folder_ + kOldFlashControlFiles[1]};
  const FileState states[] = {c.flash, c.swflash};
  std::unique_ptr<HeldFile> held;
  for (int i = 0; i < 2; ++i) {
    if (states[i] == FileState::Missing) continue;
    scratch::writeFile(paths[i], std::string("control"));
    if (states[i] == FileState::ReadOnly) SetFileAttributesA(paths[i].c_str(), FILE_ATTRIBUTE_READONLY);
    if (states[i] == FileState::Held) {
      held = std::make_unique<HeldFile>(paths[i]);
      ASSERT_TRUE(held->held());
    }
  }
  EXPECT_EQ(removeOldFlashControlFilesIn(folder_), c.locked);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(scratch::fileExists(paths[i]), states[i] == FileState::Held) << paths[i];
  }
  held.reset();
  scratch::removeAll(folder_);
}

INSTANTIATE_TEST_SUITE_P(Files, OldControlFiles, testing::ValuesIn(kOldFiles), CaseName());

// The carried installer is started from the working folder, which
// prepareFolders makes below this program's private TEMP.
class FlashInstallerLaunch : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(prepareFolders(), err::Success); }
  void SetUp() override { axtest::removeInstalledControl(); }
  void TearDown() override {
    axtest::removeInstalledControl();
    EXPECT_TRUE(axtest::registeredPlayerPath().empty());
  }

  axtest::PlayerClassTurn turn_;
  axtest::CallRecord record_;
  axtest::TestWindow owner_;
};

TEST_F(FlashInstallerLaunch, MissingInstallerIsRefusedWithoutAskingTheShell) {
  DeleteFileA((tempFolder() + "flashax7.exe").c_str());
  EXPECT_EQ(launchFlashInstaller("flashax7.exe", owner_.handle()), err::PlayerInstallerMissing);
  EXPECT_EQ(launchFlashInstallerAndWait("flashax7.exe", owner_.handle()), err::PlayerInstallerMissing);
  // The shell would have answered 2 (file not found); nothing was started.
  EXPECT_TRUE(record_.lines().empty());
}

// The stand-in installer registers its control after a pause: the wait
// follows its process, so the control is there when the wait is over and
// the detection finds it from its file.
TEST_F(FlashInstallerLaunch, CarriedInstallerRunsHiddenWithQuietSwitchAndItsControlIsFound) {
  ASSERT_TRUE(CopyFileA(axtest::standinInstallerPath(7).c_str(), (tempFolder() + "flashax7.exe").c_str(), FALSE));
  ASSERT_TRUE(axtest::registeredPlayerPath().empty());
  EXPECT_EQ(launchFlashInstallerAndWait("flashax7.exe", owner_.handle()), err::Success);

  EXPECT_FALSE(axtest::registeredPlayerPath().empty());
  const auto started = record_.linesStartingWith({"Installer "});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "Installer /Q show=" + std::to_string(SW_HIDE));
  EXPECT_EQ(record_.linesStartingWith({"Installed "}).size(), 1u);

  static std::vector<std::uint32_t> paused;
  FlashControlProbe probe([](std::uint32_t ms) { paused.push_back(ms); });
  DetectedFlashPlayer player;
  probe.detectFlashPlayer(kStartupProbeAttempts, player);
  EXPECT_TRUE(player.found);
  EXPECT_EQ(player.major, 7);
  EXPECT_EQ(player.revision, 19);
  bool found = false;
  std::int32_t major = 0;
  EXPECT_EQ(probe.probeFlashControl(1, found, major), err::Success);
  EXPECT_TRUE(found);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(paused.size(), 1u);
}

TEST_F(FlashInstallerLaunch, WaitEndsAtItsBoundWhenTheProcessDoesNot) {
  // This thread itself never ends while it waits.
  EXPECT_FALSE(waitForFlashInstaller(GetCurrentThread(), 50));
}

}  // namespace
