// The sample packages as a user gets them: every manifest in examples/,
// built by saverpack as it stands with the sample module, installs under
// Wine as its mode presents it and quietly with "/q", and the machine then
// holds exactly the installation: the module, the saver's folder byte for
// byte with "saver.dat", the system.ini setting, the uninstall key, no
// working folder. A manifest added to examples/ is covered without a change
// here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "examples/saver/sample_settings.h"
#include "package/data_file_format.h"
#include "tests/scenarios/scenario_fixture.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using namespace scenario;

struct SampleCase {
  std::string name;
  std::string manifest;
  bool quietSwitch;  // started with "/q", else as the package's mode has it

  friend void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.manifest; }
};

// "examples\movie\harbour-movie.toml" -> "harbour_movie".
std::string caseStem(const std::string& manifest) {
  const std::size_t slash = manifest.find_last_of('\\') + 1;
  std::string stem = manifest.substr(slash, manifest.find_last_of('.') - slash);
  for (char& c : stem) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return stem;
}

std::vector<SampleCase> sampleCases() {
  std::vector<SampleCase> cases;
  for (const std::string& manifest : sampleManifests()) {
    cases.push_back({caseStem(manifest) + "_AsItsModePresents", manifest, false});
    cases.push_back({caseStem(manifest) + "_QuietSwitch", manifest, true});
  }
  return cases;
}

TEST(SampleManifests, AreFound) {
  // The four samples at least: a change of folder must not leave the
  // parameterised test below without cases.
  EXPECT_GE(sampleManifests().size(), 4u);
}

class SamplePackage : public ScenarioTest, public testing::WithParamInterface<SampleCase> {
 protected:
  void TearDown() override {
    // The shell opens the installed read-me in the prefix's viewer.
    closeWindowsCaptioned("readme", 0);
    ScenarioTest::TearDown();
  }

  // As a person would: the ready window, its install button, Yes to the
  // panel question when the package asks it. A quiet package shows nothing.
  void installAsItsModePresents() {
    Installer run(installer_);
    const PackageHeader& header = expected_.header;
    if (header.installMode != InstallMode::Quiet) {
      HWND window = run.waitUntilReady(caption());
      ASSERT_NE(window, nullptr);
      const Text button = header.showLicense != 0 ? Text::AcceptAndInstall : Text::Install;
      ASSERT_TRUE(uidriver::clickButton(window, catalogue(button)));
      if (header.offerDisplayPanel != 0) {
        ASSERT_TRUE(answerExpected(run, confirmYesNo(catalogue(Text::OpenControlPanelQuestion)), "Yes"));
      }
    }
    EXPECT_EQ(run.exitCode(), 0u);
    EXPECT_FALSE(run.dialog(0).has_value());
    // Asked and answered Yes, or opened without asking by a quiet package.
    EXPECT_EQ(panelLog().find(kPanelCommand) != std::string::npos, header.offerDisplayPanel != 0) << panelLog();
  }

  void installQuietly() {
    Installer run(installer_, withArguments("/q"));
    EXPECT_EQ(run.exitCode(), 0u);
    EXPECT_FALSE(run.dialog(0).has_value());
    EXPECT_EQ(panelLog(), "") << "never with /q";
    // The licence was never shown, so it is not installed.
    if (!expected_.licenseName.empty()) expected_.installFolder.erase(expected_.licenseName);
  }
};

TEST_P(SamplePackage, InstallsExactlyItsFiles) {
  const SampleCase& c = GetParam();
  // Player 8 meets every sample's requirement (7 r19 or 8 r22) and plays
  // the movie.
  prepareManifest(c.manifest, 8);
  ASSERT_FALSE(installer_.empty());
  if (c.quietSwitch) {
    installQuietly();
  } else {
    installAsItsModePresents();
  }
  expectCompleteInstallation();

  // Beyond the package's own account of itself: the sample module; a
  // settings record that names the saver's main movie, which is there (the
  // sample data's own, or the installer's movie for main-movie mode 3); and
  // the sample data's other files as they stand in examples/.
  EXPECT_TRUE(scratch::readFile(modulePath()) == scratch::readFile(paths::sampleSaver())) << "the module";
  const std::string record = scratch::readFile(installFolder() + kSaverSettingsFileName);
  ASSERT_EQ(record.size(), sizeof(SaverSettings));
  SaverSettings settings;
  std::memcpy(settings.bytes, record.data(), sizeof settings.bytes);
  const std::string mainMovie = mainMovieNameOf(settings);
  ASSERT_FALSE(mainMovie.empty());
  EXPECT_EQ(scratch::readFile(installFolder() + mainMovie).substr(1, 2), "WS") << mainMovie << " is a movie";
  const std::string data = paths::examples() + "\\common\\data\\";
  for (const std::string& name : scratch::listFiles(data)) {
    if (name == mainMovie) continue;
    EXPECT_TRUE(scratch::readFile(installFolder() + name) == scratch::readFile(data + name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePackage, testing::ValuesIn(sampleCases()), CaseName());

}  // namespace
