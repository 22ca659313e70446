#pragma once
// A run of an installer that may show any number of dialogs: each is
// recorded and answered with its first button (Abort or OK) until the
// installer ends or the bound passes; the base package every hostile case
// starts from; and the check that a run left the drive as it was.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/hostile/drive_snapshot.h"
#include "tests/scenarios/scenario_package.h"
#include "tools/uidriver/uidriver.h"

namespace hostile {

// Every installer run ends within this, or the case fails.
inline constexpr int kRunBoundMs = 60000;

struct RunOutcome {
  std::optional<DWORD> exitCode;  // nothing: still running at the bound (then ended)
  std::vector<uidriver::DialogInfo> dialogs;
  DWORD elapsedMs = 0;
};

// Starts the installer with the arguments and answers every dialog.
RunOutcome runAnsweringDialogs(const std::string& installer, const std::string& arguments);

// The dialogs' texts, one a line, for failure messages and the table.
std::string dialogTexts(const RunOutcome& outcome);
bool anyDialogContains(const RunOutcome& outcome, const std::string& text);

// The package of a saver `name` that every case damages: a picture package
// with the sample module, its movie file, two support libraries and a data
// file of plain and imploded files (entries imploded), and the data file's
// bytes as the installer expands them.
struct BasePackage {
  std::string saverName;
  std::string installer;  // its path
  std::string bytes;
  std::string dataFile;
};
BasePackage buildBasePackage(const std::string& name);

// A snapshot of the drive as the cases take it: the test's own package
// folder is left out.
DriveSnapshot snapshotNow();

// gtest failure for every difference that is not below one of `allowed`
// (lower-case full paths or setting names, as prefixes).
void expectOnlyChanges(const DriveSnapshot& before, const DriveSnapshot& after, const std::vector<std::string>& allowed,
                       const std::string& label);

}  // namespace hostile
