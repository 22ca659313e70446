// The uninstall entry in the real registry of the Wine prefix: which root
// takes it, what it holds, and its removal.
#include <windows.h>

#include <gtest/gtest.h>

#include "system/VLM_FileUtils.h"
#include "system/screen_saver_setup.h"
#include "tests/support/case_name.h"
#include "tests/system/setup_support.h"

namespace {
struct DisplayNameCase {
  std::string name;
  std::string base;           // made unique with a numeric suffix
  std::string displaySuffix;  // what follows the saver's name in the entry
};

// Any name containing "saver" in any letter case keeps its display name unchanged, and the unique
// suffix appended by uniqueSaverName does not undo that match.
const DisplayNameCase kDisplayNames[] = {
    {"PlainNameGetsTheSuffix", "MOVARI", " Screen Saver"},
    {"SaverInTheNameStaysAsItIs", "Night Harbour Saver", ""},
    {"SaverInCapitalsCountsToo", "NIGHT HARBOUR SAVER", ""},
};

class UninstallEntryOnMachine : public testing::TestWithParam<DisplayNameCase> {};

TEST_P(UninstallEntryOnMachine, WrittenUnderLocalMachineAndRemoved) {
  const std::string saver = uniqueSaverName(GetParam().base);
  // Declared first, so it is destroyed last and removes both roots' keys even when an assertion
  // ends the test early.
  UninstallKeysGuard guard(saver);
  const std::string key = uninstallKeyPath(saver);

  ASSERT_EQ(writeUninstallEntry(saver), 0);
  EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, key, "DisplayName"), saver + GetParam().displaySuffix);
  EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, key, "UninstallString"), systemFolder() + saver + ".scr /u");
  // A successful write under the machine root leaves the user root untouched.
  EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, key));

  EXPECT_EQ(removeUninstallEntry(saver), 0);
  EXPECT_FALSE(registryKeyExists(HKEY_LOCAL_MACHINE, key));
}

INSTANTIATE_TEST_SUITE_P(DisplayNames, UninstallEntryOnMachine, testing::ValuesIn(kDisplayNames), CaseName());

TEST(UninstallEntry, GoesToCurrentUserWhenLocalMachineRefuses) {
  const std::string saver = uniqueSaverName("Refused Lights");
  UninstallKeysGuard guard(saver);
  const std::string key = uninstallKeyPath(saver);
  // Declared after the guard, so it is destroyed first: it gives access back and deletes its key,
  // then the guard clears whatever is left under both roots.
  ReadOnlyKey refusing(HKEY_LOCAL_MACHINE, key);
  ASSERT_TRUE(refusing.ok());

  ASSERT_EQ(writeUninstallEntry(saver), 0);
  // The refusing key exists but stays empty, so DisplayName is absent there.
  EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, key, "DisplayName"), std::nullopt);
  EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, key, "DisplayName"), saver + " Screen Saver");
  EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, key, "UninstallString"), systemFolder() + saver + ".scr /u");

  // The machine's key cannot be opened for removal, so the user's goes.
  EXPECT_EQ(removeUninstallEntry(saver), 0);
  EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, key));
}

TEST(UninstallEntry, NeitherRootTakesItIsAnError) {
  const std::string saver = uniqueSaverName("Nowhere Lights");
  UninstallKeysGuard guard(saver);
  const std::string key = uninstallKeyPath(saver);
  // With a read-only key under both roots, neither accepts the entry and the write has to report
  // failure.
  ReadOnlyKey machine(HKEY_LOCAL_MACHINE, key);
  ReadOnlyKey user(HKEY_CURRENT_USER, key);
  ASSERT_TRUE(machine.ok() && user.ok());

  EXPECT_EQ(writeUninstallEntry(saver), err::UninstallEntryNotWritten);
  EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, key, "DisplayName"), std::nullopt);
  EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, key, "DisplayName"), std::nullopt);
}

// An entry as an earlier run would have left it under one root.
void writeEntryByHand(HKEY root, const std::string& saver) {
  // A failed ASSERT_EQ returns only from this helper; the calling test is still marked failed.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, uninstallKeyPath(saver).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  for (const char* value : {"DisplayName", "UninstallString"}) {
    // Size 2 covers "x" and its terminator; the results are not checked.
    RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  }
  RegCloseKey(key);
}

TEST(UninstallEntryRemoval, KeyOnlyUnderCurrentUserIsRemoved) {
  const std::string saver = uniqueSaverName("User Lights");
  UninstallKeysGuard guard(saver);
  // The entry exists only under the user root, so removal has to get past the missing machine key.
  writeEntryByHand(HKEY_CURRENT_USER, saver);

  EXPECT_EQ(removeUninstallEntry(saver), 0);
  EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, uninstallKeyPath(saver)));
}

TEST(UninstallEntryRemoval, KeyNowhereIsNothingToDo) {
  const std::string saver = uniqueSaverName("Absent Lights");
  // No guard is needed because nothing is created, and removing an absent entry counts as success.
  EXPECT_EQ(removeUninstallEntry(saver), 0);
}

TEST(UninstallEntryRemoval, KeyThatCannotBeDeletedIsAnError) {
  const std::string saver = uniqueSaverName("Stuck Lights");
  UninstallKeysGuard guard(saver);
  writeEntryByHand(HKEY_CURRENT_USER, saver);
  // A key with a subkey of its own cannot be deleted by itself.
  HKEY child = nullptr;
  // The child subkey means the entry key can only be deleted together with its subtree.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (uninstallKeyPath(saver) + "\\child").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);

  EXPECT_EQ(removeUninstallEntry(saver), err::UninstallEntryNotRemoved);
  // The key survives the failed removal; the guard deletes it, child included, when the test ends.
  EXPECT_TRUE(registryKeyExists(HKEY_CURRENT_USER, uninstallKeyPath(saver)));
}
}  // namespace
