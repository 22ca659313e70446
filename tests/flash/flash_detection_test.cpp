// Finding the installed player under Wine: the registered control file's
// version first, the control itself only when that gives none, and the
// major version kept after the first answer. The probe's pauses are
// counted instead of slept.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "activex_test_support.h"
#include "flash/VLM_FlashUtils.h"
#include "flash/activex_host.h"
#include "tools/flash_standin/standin_env.h"

namespace {

std::vector<std::uint32_t>& pauses() {
  static std::vector<std::uint32_t> taken;
  return taken;
}

void countPause(std::uint32_t milliseconds) { pauses().push_back(milliseconds); }

bool sameFile(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

class FlashDetection : public testing::Test {
 protected:
  void SetUp() override { pauses().clear(); }

  // Control instances the stand-in made during the test.
  long creations() const {
    const auto lines = record_.linesStartingWith({"CreateInstance"});
    return static_cast<long>(lines.size());
  }

  axtest::PlayerClassTurn turn_;
  axtest::CallRecord record_;
  FlashControlProbe probe_{&countPause};
};

// A start-up on a machine whose player the registry and the file describe:
// no pause and no control. The time it takes is printed (not judged).
TEST_F(FlashDetection, RegisteredControlFileGivesTheVersionWithoutCreatingTheControl) {
  axtest::Registration registration(axtest::standinControlPath(8));
  ASSERT_TRUE(registration.ok());
  std::string path;
  ASSERT_EQ(getFlashControlPath(path), err::Success);
  EXPECT_TRUE(sameFile(path, axtest::registeredPlayerPath())) << path;

  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&before);
  DetectedFlashPlayer player;
  probe_.detectFlashPlayer(kStartupProbeAttempts, player);
  QueryPerformanceCounter(&after);
  const double ms =
      1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("detection from the registry and the file: %.2f ms\n", ms);
  RecordProperty("detection_ms", std::to_string(ms));

  EXPECT_TRUE(player.found);
  EXPECT_EQ(player.major, 8);
  EXPECT_EQ(player.revision, 22);
  EXPECT_TRUE(pauses().empty());
  EXPECT_EQ(creations(), 0);
  EXPECT_EQ(probe_.cachedFlashMajor(), -1);
}

TEST_F(FlashDetection, RegistryPathToAMissingFileAndNoControlIsNotFoundAfterTwentyPauses) {
  axtest::ServerKey key("C:\\nowhere\\Macromed\\Flash\\Flash.ocx");
  ASSERT_TRUE(key.ok());
  std::string path;
  EXPECT_EQ(getFlashControlPath(path), err::Success);
  std::int32_t major = -5, revision = -5;
  getFlashPlugInVersionInfoFromFileProperties(major, revision);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(revision, 0);

  DetectedFlashPlayer player;
  probe_.detectFlashPlayer(kStartupProbeAttempts, player);
  EXPECT_FALSE(player.found);
  EXPECT_EQ(player.major, 0);
  EXPECT_EQ(player.revision, 0);
  EXPECT_EQ(pauses(), std::vector<std::uint32_t>(20, kProbePauseMs));
  EXPECT_EQ(probe_.cachedFlashMajor(), -1);

  // The probe alone says so with its code, and major -1.
  bool found = true;
  EXPECT_EQ(probe_.probeFlashControl(3, found, major), err::PlayerRequired);
  EXPECT_FALSE(found);
  EXPECT_EQ(major, -1);
}

TEST_F(FlashDetection, NoRegistrationGivesNoPathAndNoVersion) {
  ASSERT_TRUE(axtest::registeredPlayerPath().empty());
  std::string path = "left over";
  EXPECT_EQ(getFlashControlPath(path), err::PlayerRequired);
  EXPECT_TRUE(path.empty());
  std::int32_t major = -5, revision = -5;
  getFlashPlugInVersionInfoFromFileProperties(major, revision);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(revision, 0);
}

// The file has no version resource: the control is created and asked, once;
// every later probe answers from the cache without a pause.
TEST_F(FlashDetection, ControlWithoutVersionResourceIsAskedOnceThenCached) {
  axtest::ScopedEnvironment answer(standin::kFlashVersionVariable, std::to_wstring(7L << 16));
  axtest::Registration registration(axtest::standinUnversionedControlPath());
  ASSERT_TRUE(registration.ok());

  DetectedFlashPlayer player;
  probe_.detectFlashPlayer(kStartupProbeAttempts, player);
  EXPECT_TRUE(player.found);
  EXPECT_EQ(player.major, 7);
  EXPECT_EQ(player.revision, 0);
  EXPECT_EQ(pauses().size(), 1u);
  EXPECT_EQ(creations(), 1);
  EXPECT_EQ(record_.linesStartingWith({"FlashVersion"}).size(), 1u);
  EXPECT_EQ(probe_.cachedFlashMajor(), 7);

  bool found = false;
  std::int32_t major = 0;
  EXPECT_EQ(probe_.probeFlashControl(kPanelProbeAttempts, found, major), err::Success);
  EXPECT_TRUE(found);
  EXPECT_EQ(major, 7);
  // The detection after an installation answers from the cache too.
  DetectedFlashPlayer again;
  probe_.detectFlashPlayer(kStartupProbeAttempts, again);
  EXPECT_TRUE(again.found);
  EXPECT_EQ(again.major, 7);
  EXPECT_EQ(pauses().size(), 1u);
  EXPECT_EQ(creations(), 1);
}

// A control that is created but cannot tell its version will not tell it
// later: the attempts end after the first.
TEST_F(FlashDetection, ControlThatDoesNotAnswerEndsTheAttempts) {
  axtest::Registration registration(axtest::standinUnversionedControlPath());
  ASSERT_TRUE(registration.ok());
  bool found = true;
  std::int32_t major = 0;
  EXPECT_EQ(probe_.probeFlashControl(kStartupProbeAttempts, found, major), err::PlayerRequired);
  EXPECT_FALSE(found);
  EXPECT_EQ(major, -1);
  EXPECT_EQ(pauses().size(), 1u);
  EXPECT_EQ(creations(), 1);
  EXPECT_EQ(flash::liveSiteCount(), 0);
}

}  // namespace
