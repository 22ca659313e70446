// The start-up's judgement of the installed player: the required versions,
// the update decision with what it sets in motion, and the Windows check.
#include "flash/flash_player_decision.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

// Index 0 requires 7 r19 and index 1 requires 8 r22. Any other index, such as 2 or 255, gives
// FlashVersionIndexInvalid and leaves the output holding the last value written.
TEST(RequiredFlashVersion, TwoRowsAndNothingBeyond) {
  FlashPlayerVersion required;
  ASSERT_EQ(requiredFlashVersion(0, required), err::Success);
  EXPECT_EQ(required.major, 7);
  EXPECT_EQ(required.revision, 19);
  ASSERT_EQ(requiredFlashVersion(1, required), err::Success);
  EXPECT_EQ(required.major, 8);
  EXPECT_EQ(required.revision, 22);
  EXPECT_EQ(requiredFlashVersion(2, required), err::FlashVersionIndexInvalid);
  EXPECT_EQ(requiredFlashVersion(255, required), err::FlashVersionIndexInvalid);
  EXPECT_EQ(required.major, 8);  // left as it was
}

// carried is the third argument to decideFlashPlayerUpdate. locked is the answer that removing the
// old control files gives. run, remove and outcome are what the decision is expected to set in
// motion.
struct DecisionCase {
  const char* name;
  DetectedFlashPlayer installed;
  std::uint8_t index;
  bool carried;
  bool locked;  // what removing the old control files answers
  const char* expectedCase;
  bool run;
  bool remove;
  InstallError outcome;
};

// The only player value marked as not found.
constexpr DetectedFlashPlayer kNone{false, 0, 0};
constexpr DetectedFlashPlayer k7r18{true, 7, 18};
constexpr DetectedFlashPlayer k7r19{true, 7, 19};
constexpr DetectedFlashPlayer k7r0{true, 7, 0};
constexpr DetectedFlashPlayer k6r79{true, 6, 79};
constexpr DetectedFlashPlayer k9r0{true, 9, 0};

constexpr const char* kNothing = "nothing";
constexpr const char* kClean = "clean install";
constexpr const char* kMajor = "major version update";
constexpr const char* kMinor = "minor version update";

// Worked examples against index 0 (7 r19): 7 r18 has the same major and a lower revision, so it is
// a minor update. 6 r79 has a lower major, so it is a major update. 7 r0 and 9 r0 both lead to
// nothing. Without a carried installer, any update that is needed gives PlayerRequired and nothing
// runs or is removed.
const DecisionCase kDecisions[] = {
    // Index 0 requires 7 r19.
    {"Index0_7r18_MinorUpdate", k7r18, 0, true, false, kMinor, true, true, err::Success},
    {"Index0_7r19_Nothing", k7r19, 0, true, false, kNothing, false, false, err::Success},
    {"Index0_7r0_RevisionUnknownIsNothing", k7r0, 0, true, false, kNothing, false, false, err::Success},
    {"Index0_6r79_MajorUpdate", k6r79, 0, true, false, kMajor, true, true, err::Success},
    {"Index0_9r0_HigherMajorIsNothing", k9r0, 0, true, false, kNothing, false, false, err::Success},
    // Index 1 requires 8 r22: every major 7 is a major update.
    {"Index1_7r18_MajorUpdate", k7r18, 1, true, false, kMajor, true, true, err::Success},
    {"Index1_7r19_MajorUpdate", k7r19, 1, true, false, kMajor, true, true, err::Success},
    {"Index1_7r0_MajorUpdate", k7r0, 1, true, false, kMajor, true, true, err::Success},
    {"Index1_6r79_MajorUpdate", k6r79, 1, true, false, kMajor, true, true, err::Success},
    {"Index1_9r0_HigherMajorIsNothing", k9r0, 1, true, false, kNothing, false, false, err::Success},
    // No player at all.
    {"NotFound_WithInstaller_CleanInstall", kNone, 0, true, false, kClean, true, false, err::Success},
    {"NotFound_WithoutInstaller_PlayerRequired", kNone, 0, false, false, kClean, false, false, err::PlayerRequired},
    // An outdated player and nothing to install with: the old player is left
    // alone (it is not removed) and the package is refused.
    {"Outdated_WithoutInstaller_KeepsOldPlayer", k6r79, 0, false, false, kMajor, false, false, err::PlayerRequired},
    {"MinorUpdate_WithoutInstaller_KeepsOldPlayer", k7r18, 0, false, false, kMinor, false, false, err::PlayerRequired},
    // An old control file that stays: the carried installer does not run.
    {"Outdated_OldFileLocked_PlayerRequired", k6r79, 0, true, true, kMajor, true, true, err::PlayerRequired},
    {"Current_WithoutInstaller_Nothing", k7r19, 0, false, false, kNothing, false, false, err::Success},
};

class FlashPlayerDecisionTest : public testing::TestWithParam<DecisionCase> {};

// Each case looks up its required version, decides, and then checks the case name, the two actions
// and the outcome for the given locked answer.
TEST_P(FlashPlayerDecisionTest, CaseAndWhatFollows) {
  const DecisionCase& c = GetParam();
  FlashPlayerVersion required;
  ASSERT_EQ(requiredFlashVersion(c.index, required), err::Success);
  const FlashPlayerDecision d = decideFlashPlayerUpdate(c.installed, required, c.carried);
  EXPECT_EQ(std::string(flashUpdateCaseName(d.updateCase)), c.expectedCase);
  EXPECT_EQ(d.runFlashInstaller, c.run);
  EXPECT_EQ(d.removeOldControlFiles, c.remove);
  // Files are only removed for a run of the carried installer.
  EXPECT_TRUE(!d.removeOldControlFiles || d.runFlashInstaller);
  // The locked answer only exists when the files were removed.
  EXPECT_EQ(d.outcome(d.removeOldControlFiles && c.locked), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Players, FlashPlayerDecisionTest, testing::ValuesIn(kDecisions), CaseName());

// platform, major, minor and servicePack are the inputs to windowsVersionCodeOf. code is the
// windows_version constant it should return.
struct WindowsCase {
  const char* name;
  std::uint32_t platform;
  std::uint32_t major;
  std::uint32_t minor;
  const char* servicePack;
  std::int32_t code;
};

using namespace windows_version;

const WindowsCase kWindows[] = {
    {"Windows95", kPlatformWindows9x, 4, 0, "", kWindows95},
    {"Windows95OSR2", kPlatformWindows9x, 4, 0, " B", kWindows95},
    {"Windows98", kPlatformWindows9x, 4, 10, " ", kWindows98},
    {"Windows98EmptyServicePack", kPlatformWindows9x, 4, 10, "", kWindows98},
    {"Windows98SecondEdition", kPlatformWindows9x, 4, 10, " A ", kWindows98SecondEdition},
    {"Windows98AFirstIsNotSecondEdition", kPlatformWindows9x, 4, 10, "A", kWindows98},
    {"WindowsME", kPlatformWindows9x, 4, 90, " ", kWindowsME},
    {"Windows9xOtherMinor", kPlatformWindows9x, 4, 3, "", kUnknown},
    {"WindowsNT351", kPlatformNT, 3, 51, "Service Pack 5", kWindowsNT4},
    {"WindowsNT40", kPlatformNT, 4, 0, "Service Pack 6", kWindowsNT4},
    {"Windows2000", kPlatformNT, 5, 0, "", kWindows2000},
    {"WindowsXP", kPlatformNT, 5, 1, "Service Pack 2", kWindowsXP},
    {"WindowsNT52", kPlatformNT, 5, 2, "", kUnknown},
    {"WindowsNT60", kPlatformNT, 6, 0, "", kUnknown},
    {"Win32s", 0, 3, 10, "", kUnknown},
};

class WindowsVersionTest : public testing::TestWithParam<WindowsCase> {};

// The index 0 installer (major 7) may run on every code, unknown included. The index 1 installer
// (major 8) is refused only for kWindowsNT4, which covers NT 3.51 as well.
TEST_P(WindowsVersionTest, CodeAndPlayerInstallerVerdictByIndex) {
  const WindowsCase& c = GetParam();
  const std::int32_t code = windowsVersionCodeOf(c.platform, c.major, c.minor, c.servicePack);
  EXPECT_EQ(code, c.code);
  FlashPlayerVersion index0, index1;
  ASSERT_EQ(requiredFlashVersion(0, index0), err::Success);
  ASSERT_EQ(requiredFlashVersion(1, index1), err::Success);
  EXPECT_EQ(flashInstallerCanRunOn(code, index0.major), err::Success);
  EXPECT_EQ(flashInstallerCanRunOn(code, index1.major), c.code == kWindowsNT4 ? err::NotForWindowsNT : err::Success);
}

INSTANTIATE_TEST_SUITE_P(Systems, WindowsVersionTest, testing::ValuesIn(kWindows), CaseName());

}  // namespace
