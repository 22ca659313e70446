// Packages made by the builder (saverpack, run under Wine like an author
// would), read and installed by the start-up and installation steps, and
// compared file by file with what the builder itself extracts from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "package/data_file.h"
#include "package/entry_extraction.h"
#include "package/package_reader.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "tests/package/package_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"

// Defined with external linkage so that code outside this file can refer to it; both saver names
// below begin with the same word.
extern const char* const kPackageTestPrefix = "PkgBuilder";

namespace {
// One package built from a manifest; pictureWritten is both the name stored in the picture slot
// and the file name the start-up writes into the temp folder.
struct BuilderCase {
  const char* name;
  const char* manifest;  // in tests/package/packages/
  const char* saverName;
  const char* pictureWritten;
};

// One package shows a picture and carries a licence and read-me, the other uses a movie as the
// main movie.
const BuilderCase kBuilderCases[] = {
    {"PictureWithLicenceAndReadMe", "reader-picture.toml", "PkgBuilder Picture", "installer.BMP"},
    {"MovieAsMainMovie", "reader-movie.toml", "PkgBuilder Movie", "installer.swf"},
};

class BuilderPackages : public PackageTest, public testing::WithParamInterface<BuilderCase> {
 protected:
  // Removes the installed module and its " dir" folder from the system folder before the base
  // teardown, so the next case finds neither.
  void TearDown() override {
    const std::string name = GetParam().saverName;
    scratch::removeAll(systemFolder() + name + ".scr");
    scratch::removeAll(systemFolder() + name + " dir\\");
    PackageTest::TearDown();
  }

  // The start-up's steps for an interactive package, then the run's.
  InstallError installAsTheInstallerWould() {
    // Each step runs only while result is still 0, so the first failure is returned and every
    // later step is skipped.
    InstallError result = copyInstallerToTemp();
    if (result == 0) result = readPackageDirectory();
    // A failure in the copy or the directory read returns before the saver paths are set.
    if (result != 0) return result;
    setSaverPaths();
    const PackageHeader& header = packageState().packageDirectory.header;
    const bool hasReadMe = header.hasReadMe != 0;
    const bool showLicense = header.showLicense != 0;
    // The read-me and the licence text are extracted only when their header bytes are nonzero; the
    // picture is always attempted.
    if (hasReadMe) result = extractReadMe();
    if (result == 0) result = extractInstallerPicture();
    if (result == 0 && showLicense) result = extractLicenseText();
    if (result == 0) result = checkExistingSaver(systemFolder(), packageState().saverName, false, "");
    if (result == 0) result = extractInstallEntries(packageState().packageCopyPath, hasReadMe);
    if (result == 0) result = readSaverSettings();
    if (result == 0) result = expandDataFile();
    if (result == 0) result = writeSaverSettings();
    if (result == 0) result = copyDocuments(showLicense, hasReadMe);
    return result;
  }
};

TEST_P(BuilderPackages, InstallAsTheBuilderExtracts) {
  const BuilderCase& c = GetParam();
  const std::string tool = uidriver::windowsPath(SAVERPACK_EXE);
  const std::string manifest = uidriver::windowsPath(SAVER_SOURCE_DIR "/tests/package/packages/") + c.manifest;
  const std::string installer = scratch::tempBase() + "built.exe";
  const std::string expected = scratch::tempBase() + "expected\\";
  scratch::removeAll(expected);
  const std::string modules = uidriver::windowsPath(SAMPLE_SAVER_DIR);
  // Every path is wrapped in quotes so folders with blanks survive the command line given to
  // scratch::run.
  ASSERT_EQ(scratch::run("\"" + tool + "\" build \"" + manifest + "\" -o \"" + installer + "\" --search \"" + modules + "\""),
            0);
  // No backslash before a closing quote: it would escape the quote.
  const std::string into = expected.substr(0, expected.size() - 1);
  // With --data the builder also expands the data file; the "data" folder under expected is read
  // below as the list of files the install must produce.
  ASSERT_EQ(scratch::run("\"" + tool + "\" extract \"" + installer + "\" -C \"" + into + "\" --data"), 0);

  setInstallerPaths();
  // Set after setInstallerPaths so the copy step reads the freshly built installer.
  packageState().exePath = installer;
  ASSERT_EQ(installAsTheInstallerWould(), 0);
  // A successful install records no dialog at all.
  EXPECT_TRUE(dialogs::shown().empty());

  const PackageState& state = packageState();
  const std::string installed = state.installFolder;
  EXPECT_EQ(state.saverName, c.saverName);
  // The compressor library written to the temp folder as impborl.dll must equal the builder's
  // impborl.dat byte for byte.
  EXPECT_EQ(scratch::readFile(tempFolder() + "impborl.dll"), scratch::readFile(expected + "impborl.dat"));
  const std::string storedPicture = entryNameOf(state.packageDirectory.entries[Slot::Picture]);
  EXPECT_EQ(storedPicture, c.pictureWritten);
  std::string originalPicture = c.pictureWritten;
  // The package stores "installer.BMP" while the builder extracts "installer.bmp", so the expected
  // file is looked up under the lower-case name; the movie case keeps its name.
  if (originalPicture == "installer.BMP") originalPicture = "installer.bmp";
  EXPECT_EQ(scratch::readFile(tempFolder() + c.pictureWritten), scratch::readFile(expected + originalPicture));
  const std::string module = std::string(c.saverName) + ".scr";
  EXPECT_EQ(scratch::readFile(systemFolder() + module), scratch::readFile(expected + module));

  // The install folder holds the data file's files (and "saver.dat"),
  // slots 7, 9 and 10, and the documents the package carries, nothing else.
  std::vector<std::string> want;
  for (const std::string& file : scratch::listFiles(expected + "data")) want.push_back(file);
  for (int slot : {Slot::License, Slot::ReadMe, Slot::SaverMovie, Slot::Support1, Slot::Support2}) {
    const std::string name = entryNameOf(state.packageDirectory.entries[static_cast<std::size_t>(slot)]);
    // An empty entry name means the slot is unused and adds nothing to the list.
    if (!name.empty()) want.push_back(name);
  }
  // listFiles must return its names in this same sorted order for the vector comparison to hold.
  std::sort(want.begin(), want.end());
  ASSERT_EQ(scratch::listFiles(installed), want);
  for (const std::string& file : want) {
    // A file the builder expanded into its data folder is compared with that copy; any other file
    // with the one extracted at the top of expected.
    const std::string source = scratch::fileExists(expected + "data\\" + file) ? expected + "data\\" + file
                                                                               : expected + file;
    EXPECT_EQ(scratch::readFile(installed + file), scratch::readFile(source)) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BuilderPackages, testing::ValuesIn(kBuilderCases), CaseName());
}  // namespace
