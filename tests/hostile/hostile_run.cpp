/*
 * Helpers shared by the hostile tests. runAnsweringDialogs starts an installer, answers each
 * dialog it opens and stops once the process ends or the time bound runs out. dialogTexts and
 * anyDialogContains read the dialogs that run recorded. buildBasePackage has saverpack build the
 * package every case damages, then extracts it to keep its data file. Callers take snapshotNow
 * before and after each run, and expectOnlyChanges then checks every difference against allowed
 * path prefixes.
 */
#include "tests/hostile/hostile_run.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tests/hostile/package_bytes.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/support/scratch.h"

namespace hostile {

RunOutcome runAnsweringDialogs(const std::string& installer, const std::string& arguments) {
  RunOutcome outcome;
  // GetTickCount is unsigned, so started subtracted from the current count stays right across a
  // wrap of the counter.
  const DWORD started = GetTickCount();
  auto process = uidriver::Process::start("\"" + installer + "\" " + arguments);
  if (!process) {
    ADD_FAILURE() << "cannot start " << installer;
    return outcome;
  }
  while (GetTickCount() - started < static_cast<DWORD>(kRunBoundMs)) {
    // Polling: wait up to 20 ms for the exit, then look for a dialog. A run therefore ends at the
    // latest one poll after the bound.
    if (auto code = process->waitForExit(20)) {
      outcome.exitCode = code;
      break;
    }
    const auto shown = uidriver::findDialog(process->id());
    if (!shown || shown->buttons.empty()) continue;
    // Always the first button. A dialog is recorded only once answering it succeeded, so an
    // unanswered one is looked for again on the next pass.
    if (!uidriver::answerDialog(shown->buttons.front(), 2000, process->id())) continue;
    outcome.dialogs.push_back(*shown);
    HWND dialog = shown->handle;
    // Waits up to 5 s for the answered dialog to close or hide, so it is neither answered nor
    // recorded twice.
    uidriver::waitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  outcome.elapsedMs = GetTickCount() - started;
  return outcome;  // a process still running is ended here
}

std::string dialogTexts(const RunOutcome& outcome) {
  std::string all;
  for (const auto& d : outcome.dialogs) all += "[" + d.title + "] " + d.text + "\n";
  return all;
}

bool anyDialogContains(const RunOutcome& outcome, const std::string& text) {
  for (const auto& d : outcome.dialogs) {
    if (d.text.find(text) != std::string::npos) return true;
  }
  return false;
}

BasePackage buildBasePackage(const std::string& name) {
  BasePackage base;
  base.saverName = name;
  scenario::PackageSpec spec = scenario::packageNamed(name);
  // Every entry but the compressor imploded, and the data file's files too
  // except the one the manifest stores plain.
  spec.extraToml = "compression = \"binary\"\n";
  std::string manifest = scenario::manifestText(spec);
  const std::string section = "\n[data]\n";
  // Also puts the setting at the start of the [data] section, so that manifest's files are
  // imploded too.
  manifest.replace(manifest.find(section), section.size(), section + "compression = \"binary\"\n");
  const std::string folder = scenario::workFolder();
  const std::string manifestPath = folder + "hostile-base.toml";
  base.installer = folder + "hostile-base.exe";
  scratch::writeFile(manifestPath, manifest);
  EXPECT_EQ(
      scenario::runSaverpack("build \"" + manifestPath + "\" -o \"" + base.installer + "\" --stub \"" +
                             scenario::paths::stub() + "\" --compressor \"" + scenario::paths::compressor() + "\""),
      0)
      << manifest;
  base.bytes = scratch::readFile(base.installer);
  const std::string extracted = folder + "hostile-base";
  scratch::removeAll(extracted);
  EXPECT_EQ(scenario::runSaverpack("extract \"" + base.installer + "\" -C \"" + extracted + "\""), 0);
  // The data file is found in the extract folder under the name its package slot records.
  base.dataFile = scratch::readFile(extracted + "\\" + entryNameOf(PackageBytes(base.bytes).entry(Slot::DataFile)));
  EXPECT_FALSE(base.dataFile.empty()) << "the data file of " << base.installer;
  scratch::removeAll(extracted);
  return base;
}

DriveSnapshot snapshotNow() { return takeSnapshot({scenario::workFolder()}); }

void expectOnlyChanges(const DriveSnapshot& before, const DriveSnapshot& after, const std::vector<std::string>& allowed,
                       const std::string& label) {
  // Each difference line holds a path after its first space. That path is lower-cased and passes
  // if it starts with any allowed prefix; with no prefixes, every difference fails.
  for (const std::string& line : differences(before, after)) {
    std::string path = line.substr(line.find(' ') + 1);
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool inside = false;
    for (const std::string& prefix : allowed) inside = inside || path.rfind(prefix, 0) == 0;
    EXPECT_TRUE(inside) << label << ": " << line;
  }
}

}  // namespace hostile
