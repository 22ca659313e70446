// The installation run's chain: which steps run, which code counts, what is
// cleaned up, for every way a run can go. The steps only record their calls.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "installer/install_run.h"
#include "tests/support/case_name.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for every step: each call is recorded by name in order and returns the result mapped
// to that name, or err::Success when none is.
class RecordingSteps final : public InstallRunSteps {
 public:
  RecordingSteps(RunFlags& flags, std::map<std::string, InstallError> results, std::string cancelAt)
      : flags_(flags), results_(std::move(results)), cancelAt_(std::move(cancelAt)) {}

  Calls calls;

  void setupFormForInstallation() override { call("setup"); }
  void startRecord() override { call("startRecord"); }
  void closeDisplayProperties() override { call("closePanel"); }
  InstallError checkExistingSaver() override { return call("checkExisting"); }
  void repaintPreparingWindow() override { call("repaint"); }
  InstallError extractInstallEntries() override { return call("extract"); }
  InstallError readSaverSettings() override { return call("readSettings"); }
  InstallError expandDataFile() override { return call("expand"); }
  InstallError writeSaverSettings() override { return call("writeSettings"); }
  InstallError setActiveScreenSaver() override { return call("systemIni"); }
  InstallError copyDocuments() override { return call("copyDocuments"); }
  void openReadMe() override { call("openReadMe"); }
  InstallError writeUninstallEntry() override { return call("uninstallEntry"); }
  void removeDataFileCopy() override { call("removeDataCopy"); }
  void removeInstalledFiles() override { call("removeInstalled"); }
  // Recorded as "keep" or "endRecord", so the expected calls show whether the run was kept.
  void endRecord(bool keep) override { call(keep ? "keep" : "endRecord"); }
  // The code is part of the name, so each case also checks which result the completion screen
  // receives.
  void setupFormForInstallationComplete(InstallError result) override { call("complete " + std::to_string(result)); }
  void showAbortStatus() override { call("abortStatus"); }
  void resetFormAfterAbort() override { call("reset"); }

 private:
  // The cancel button runs inside a step's message handling: the step
  // itself still finishes with its own result.
  InstallError call(const std::string& name) {
    calls.push_back(name);
    // Set after recording and before returning, so the run sees the cancel only once this step has
    // finished.
    if (name == cancelAt_) flags_.cancelRequested = true;
    const auto found = results_.find(name);
    return found == results_.end() ? err::Success : found->second;
  }

  // Shared with runInstallScreenSaver, which reads cancelRequested from the same flags; the flags
  // must outlive this object.
  RunFlags& flags_;
  std::map<std::string, InstallError> results_;
  std::string cancelAt_;
};

// The steps of a successful run in the order runInstallScreenSaver calls them.
const Calls kChain = {"setup",         "startRecord",  "closePanel",    "checkExisting", "repaint",
                      "extract",       "readSettings", "expand",        "writeSettings", "systemIni",
                      "copyDocuments", "openReadMe",   "uninstallEntry"};

// The chain up to and including `last`, then `tail`.
Calls chainTo(const std::string& last, const Calls& tail) {
  Calls calls;
  for (const std::string& step : kChain) {
    calls.push_back(step);
    // When `last` is not in kChain the whole chain is taken; chainTo("extract", tail) gives the
    // first six steps, then tail.
    if (step == last) break;
  }
  calls.insert(calls.end(), tail.begin(), tail.end());
  return calls;
}

struct RunCase {
  const char* name;
  std::map<std::string, InstallError> results;
  std::string cancelAt;
  InstallError expected;
  Calls calls;
};

// A failing step never ends the chain at itself alone: after checkExisting fails, repaint is still
// recorded. A plain cancel ends with code 0 and the clean-up order removeDataCopy, abortStatus,
// removeInstalled, reset, endRecord. A failure ends with removeInstalled before completion and
// endRecord after it.
const RunCase kCases[] = {
    {"Success", {}, "", 0, chainTo("uninstallEntry", {"removeDataCopy", "keep", "complete 0"})},
    // The run is kept before its completion screen: a cancel clicked there
    // comes too late to undo it.
    {"CancelDuringTheCompletionScreenKeepsTheRun",
     {},
     "complete 0",
     0,
     chainTo("uninstallEntry", {"removeDataCopy", "keep", "complete 0"})},
    {"UninstallEntryRefusedStillSucceeds",
     {{"uninstallEntry", err::UninstallEntryNotWritten}},
     "",
     0,
     chainTo("uninstallEntry", {"removeDataCopy", "keep", "complete 0"})},
    {"InstallFolderNotMadeRemovesWhatExists",
     {{"checkExisting", err::AccessDenied}},
     "",
     err::AccessDenied,
     chainTo("repaint", {"removeDataCopy", "removeInstalled", "complete 5", "endRecord"})},
    {"ExtractionFailureStopsTheChainAndCleansUp",
     {{"extract", err::SizeMismatch}},
     "",
     err::SizeMismatch,
     chainTo("extract", {"removeDataCopy", "removeInstalled", "complete -13", "endRecord"})},
    {"SettingsReadFailure",
     {{"readSettings", err::ReadBeyondEnd}},
     "",
     err::ReadBeyondEnd,
     chainTo("readSettings", {"removeDataCopy", "removeInstalled", "complete 100", "endRecord"})},
    {"ExpansionFailure",
     {{"expand", err::MovieCopyFailed}},
     "",
     err::MovieCopyFailed,
     chainTo("expand", {"removeDataCopy", "removeInstalled", "complete -532", "endRecord"})},
    {"SaverDatFailure",
     {{"writeSettings", err::DiskWriteError}},
     "",
     err::DiskWriteError,
     chainTo("writeSettings", {"removeDataCopy", "removeInstalled", "complete 101", "endRecord"})},
    {"DocumentsFailure",
     {{"copyDocuments", err::FileNotFound}},
     "",
     err::FileNotFound,
     chainTo("copyDocuments", {"removeDataCopy", "removeInstalled", "complete -16", "endRecord"})},
    // The chain goes on after system.ini; its code counts after the
    // clean-up, which undoes the run (the earlier copy of the saver comes
    // back rather than new files standing in its place).
    {"SystemIniFailureUndoesTheRunAndIsTheResult",
     {{"systemIni", err::AccessDenied}},
     "",
     err::AccessDenied,
     chainTo("uninstallEntry", {"removeDataCopy", "removeInstalled", "complete 5", "endRecord"})},
    {"SystemIniFailureWinsOverALaterFailureWhichStillCleansUp",
     {{"systemIni", 1784}, {"copyDocuments", err::FileNotFound}},
     "",
     1784,
     chainTo("copyDocuments", {"removeDataCopy", "removeInstalled", "complete 1784", "endRecord"})},
    {"OverwriteDeclinedRemovesNothingAndReturnsToReady",
     {{"checkExisting", err::UserAbort}},
     "",
     err::UserAbort,
     chainTo("repaint", {"removeDataCopy", "abortStatus", "reset", "endRecord"})},
    {"CancelDuringExtractionEndsAfterItAndCleansUp",
     {},
     "extract",
     0,
     chainTo("extract", {"removeDataCopy", "abortStatus", "removeInstalled", "reset", "endRecord"})},
    {"CancelDuringTheOverwriteCheck",
     {},
     "checkExisting",
     0,
     chainTo("repaint", {"removeDataCopy", "abortStatus", "removeInstalled", "reset", "endRecord"})},
    {"CancelDuringSetupSkipsEveryStep",
     {},
     "setup",
     0,
     {"setup", "startRecord", "removeDataCopy", "abortStatus", "removeInstalled", "reset", "endRecord"}},
    // A failure the cancel came too late for: cleaned up (twice over, as
    // each of the two clean-up points decides for itself), then ready.
    {"CancelAfterAFailureKeepsTheCode",
     {{"expand", err::SizeMismatch}},
     "expand",
     err::SizeMismatch,
     chainTo("expand", {"removeDataCopy", "removeInstalled", "abortStatus", "removeInstalled", "reset", "endRecord"})},
    {"CancelHidesASystemIniFailure",
     {{"systemIni", err::AccessDenied}},
     "copyDocuments",
     0,
     chainTo("copyDocuments",
             {"removeDataCopy", "removeInstalled", "abortStatus", "removeInstalled", "reset", "endRecord"})},
};

class InstallRun : public testing::TestWithParam<RunCase> {};

TEST_P(InstallRun, RunsItsStepsInOrderAndEndsAsTheResultSays) {
  const RunCase& c = GetParam();
  RunFlags flags;
  // Set before the run so the final check can show the run never clears it.
  flags.installing = true;
  RecordingSteps steps(flags, c.results, c.cancelAt);
  EXPECT_EQ(runInstallScreenSaver(steps, flags), c.expected);
  EXPECT_EQ(steps.calls, c.calls);
  EXPECT_TRUE(flags.installing) << "the run leaves `installing` to the install button";
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallRun, testing::ValuesIn(kCases), CaseName());

// cancelAt is empty, so the steps never set cancelRequested; only the run itself can have set it
// after the declined overwrite.
TEST(InstallRun, ADeclinedOverwriteRequestsTheCancel) {
  RunFlags flags;
  RecordingSteps steps(flags, {{"checkExisting", err::UserAbort}}, "");
  runInstallScreenSaver(steps, flags);
  EXPECT_TRUE(flags.cancelRequested);
}

}  // namespace
