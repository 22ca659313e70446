// The questions and reports of these steps as real dialogs of our window
// layer, read and answered by the UI driver from a second thread the way a
// person would.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "core/messages.h"
#include "package/data_file.h"
#include "package/package_reader.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"
#include "ui/application.h"
#include "ui/message_dialog.h"

namespace {
// The single button every error and information box in these tests is expected to offer.
const std::vector<std::string> kAbort{"Abort"};

class RealDialogs : public testing::Test {
 protected:
  // The application is initialized before messageDlg is registered, so the steps show real windows
  // that the UI driver can find. The package state is reset so that paths from an earlier test do
  // not carry over. Both paths point into the temp folder that TearDown removes.
  void SetUp() override {
    ui::application().initialize();
    setMessageDialog(ui::messageDlg);
    ASSERT_EQ(prepareFolders(), 0);
    packageState() = PackageState{};
    packageState().packageCopyPath = tempFolder() + "temp.dat";
    packageState().dataFileTempPath = tempFolder() + "PkgDialog.ssd";
  }
  void TearDown() override {
    // Closes any data file a test left open before the folder holding it is removed.
    closeDataFile();
    scratch::removeAll(tempFolder());
    // The saver file and its " dir" folder lie outside the temp folder, so they are removed
    // separately.
    scratch::removeAll(windowsFolder() + kName + ".scr");
    scratch::removeAll(systemFolder() + kName + " dir\\");
  }

  // Runs a step while a person waits for its dialog and presses `button`.
  template <class Step>
  uidriver::DialogInfo answered(const std::string& button, Step step, InstallError expected) {
    std::optional<uidriver::DialogInfo> seen;
    // The step runs on the test thread and blocks in its modal dialog until the person thread
    // finds a dialog of this process within 10000 and presses `button`. `seen` is written only by
    // that thread and read after join(), which orders the two accesses.
    std::thread person([&] { seen = uidriver::answerDialog(button, 10000, GetCurrentProcessId()); });
    EXPECT_EQ(step(), expected);
    person.join();
    EXPECT_TRUE(seen.has_value()) << "no dialog with " << button;
    // If no dialog appeared, a default DialogInfo is returned so the checks below fail instead of
    // crashing.
    return seen.value_or(uidriver::DialogInfo{});
  }

  static constexpr const char* kName = "PkgDialog Saver";
};

// Cancel must leave the earlier copy in place and return UserAbort. OK must delete it and create
// the saver's " dir" folder under the system folder. The dialog text is kName followed by
// `question`.
TEST_F(RealDialogs, TheOverwriteQuestion) {
  const std::string question = " screen saver already exists. Overwrite?";
  scratch::writeFile(windowsFolder() + kName + ".scr", "an earlier copy");
  const uidriver::DialogInfo cancelled =
      answered("Cancel", [&] { return checkExistingSaver(systemFolder(), kName, true, question); }, err::UserAbort);
  EXPECT_EQ(cancelled.title, "Confirm");
  EXPECT_TRUE(cancelled.hasIcon);
  EXPECT_EQ(cancelled.text, "PkgDialog Saver screen saver already exists. Overwrite?");
  EXPECT_EQ(cancelled.buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_TRUE(scratch::fileExists(windowsFolder() + kName + ".scr"));

  // The earlier copy is still present, so the same question appears again.
  answered("OK", [&] { return checkExistingSaver(systemFolder(), kName, true, question); }, 0);
  EXPECT_FALSE(scratch::fileExists(windowsFolder() + kName + ".scr"));
  EXPECT_TRUE(scratch::folderExists(systemFolder() + kName + " dir"));
}

TEST_F(RealDialogs, TheFileReport) {
  const std::string copy = packageState().packageCopyPath;
  // SetUp sets packageCopyPath but writes nothing there, so the read fails with
  // ERROR_FILE_NOT_FOUND and the report names the copy path twice.
  const uidriver::DialogInfo report =
      answered("Abort", [] { return readPackageDirectory(); }, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(report.title, "Error");
  EXPECT_TRUE(report.hasIcon);
  EXPECT_EQ(report.text, "Installation Error: " + copy + "\r\n\r\nProblem with file " + copy + ". ");
  EXPECT_EQ(report.buttons, kAbort);
}

TEST_F(RealDialogs, TheDataFileBoxes) {
  const std::string path = packageState().dataFileTempPath;
  // Nothing exists at the path yet, so the open fails and the box ends with the code of that
  // failure.
  const uidriver::DialogInfo opening =
      answered("Abort", [&] { return openDataFile(path, true); }, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(opening.title, "Error");
  EXPECT_EQ(opening.text, "Problem opening screen saver data file.\r\n\r\nFile: " + path + "\r\n\r\n2");
  EXPECT_EQ(opening.buttons, kAbort);

  // A settings record and one entry whose chunk lies beyond the file.
  std::string bytes(kSaverSettingsSize + kDataFileEntrySize, '\0');
  bytes[kEntryCountOffset] = 1;
  bytes[kSaverSettingsSize + 2] = 'x';
  bytes[kSaverSettingsSize + 262] = 1;  // chunk offset 65,536
  scratch::writeFile(path, bytes);
  // Asserted so that the second open below finds the file already open. That second open shows an
  // information box but still returns 0.
  ASSERT_EQ(openDataFile(path, true), 0);
  const uidriver::DialogInfo inUse = answered("Abort", [&] { return openDataFile(path, true); }, 0);
  EXPECT_EQ(inUse.title, "Information");
  EXPECT_TRUE(inUse.hasIcon);
  EXPECT_EQ(inUse.text, "Velmora Error: Screen saver data file already in use.");
  EXPECT_EQ(inUse.buttons, kAbort);

  const uidriver::DialogInfo reading =
      answered("Abort", [] { return expandDataFileEntry(tempFolder(), 1); }, err::ReadBeyondEnd);
  EXPECT_EQ(reading.title, "Error");
  EXPECT_EQ(reading.text, "Velmora Error: Problem reading screen saver data file. " + systemErrorText(100));
  EXPECT_EQ(reading.buttons, kAbort);
}
}  // namespace
