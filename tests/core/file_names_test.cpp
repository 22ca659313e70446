// The one file-exists and folder-exists test and ASCII lower case, on real
// files of the host and under Wine.
#include "core/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {
namespace fs = std::filesystem;

// Each test gets its own temporary folder holding a subfolder "folder" and a one-byte "file.txt".
class FileNames : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // A random suffix keeps concurrent or leftover runs from sharing a folder.
    dir_ = fs::temp_directory_path() / ("filenames" + std::to_string(seed() % 1000000));
    fs::create_directories(dir_ / "folder");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // test.
    std::ofstream(dir_ / "file.txt") << "x";
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string at(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FileNames, AFileIsNoFolderAndAFolderNoFile) {
  const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
  EXPECT_TRUE(fileExists(at("file.txt")));
  EXPECT_FALSE(folderExists(at("file.txt")));
  EXPECT_TRUE(folderExists(at("folder")));
  // A trailing separator still names the folder.
  EXPECT_TRUE(folderExists(at("folder") + separator));
  EXPECT_FALSE(fileExists(at("folder")));
}

TEST_F(FileNames, NothingThereIsNeither) {
  EXPECT_FALSE(fileExists(at("absent.txt")));
  EXPECT_FALSE(folderExists(at("absent")));
  // An empty path is neither a file nor a folder.
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(folderExists(""));
}

TEST(AsciiLower, FoldsOnlyTheLettersAToZ) {
  EXPECT_EQ(asciiLower("Night HARBOUR.SCR"), "night harbour.scr");
  // '@' and '[' border 'A'-'Z', and '`' and '{' border 'a'-'z', so an off-by-one range would
  // change them.
  EXPECT_EQ(asciiLower("@[`{"), "@[`{");                  // the neighbours of A-Z and a-z
  EXPECT_EQ(asciiLower("\xC4\xD6\xDC"), "\xC4\xD6\xDC");  // ANSI capitals stay
  // The single-character overload folds the same way.
  EXPECT_EQ(asciiLower('Q'), 'q');
}
}  // namespace
