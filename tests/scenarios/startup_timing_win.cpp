// Not a test: how long the sample picture package takes from its start to
// the ready installer window (the stand-in player registered), against a
// plain copy of the same file and the start of the bare stub to its first
// window. Prints the median of each over the runs asked for.
//
// A gtest program only for the private TEMP and the players' turns the
// scenario support brings; it is no test of the suite and asserts no time.
//   startup_timing.exe    (SAVER_TIMING_RUNS sets the runs, default 5)
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/scenarios/scenario_player.h"
#include "tests/support/scratch.h"

namespace {

double nowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

TEST(StartupTiming, Measure) {
  const char* asked = std::getenv("SAVER_TIMING_RUNS");
  const int runs = asked != nullptr ? std::max(1, std::atoi(asked)) : 5;
  using namespace scenario;
  PlayerSetup player(7);
  const std::string installer = workFolder() + "Night Harbour Setup.exe";
  if (runSaverpack("build \"" + paths::examples() + "\\picture\\night-harbour.toml\" -o \"" + installer +
                   "\" --stub \"" + paths::stub() + "\" --compressor \"" + paths::compressor() + "\" --search \"" +
                   paths::sampleSaver().substr(0, paths::sampleSaver().find_last_of('\\')) + "\"") != 0) {
    FAIL() << "saverpack could not build the sample";
  }
  const std::string stub = workFolder() + "Plain Setup.exe";
  CopyFileA(paths::stub().c_str(), stub.c_str(), FALSE);

  std::vector<double> ready, copy, bare;
  for (int i = 0; i < runs; ++i) {
    const double start = nowMs();
    Installer run(installer);
    HWND window = run.waitUntilReady("Install Screen Saver: Night Harbour");
    ready.push_back(nowMs() - start);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
    run.exitCode();

    const std::string target = workFolder() + "copy.exe";
    const double copied = nowMs();
    CopyFileA(installer.c_str(), target.c_str(), FALSE);
    copy.push_back(nowMs() - copied);
    DeleteFileA(target.c_str());

    const double started = nowMs();
    Installer plain(stub);
    plain.dialog();
    bare.push_back(nowMs() - started);
  }
  std::printf("start to ready window (sample picture package): %.0f ms\n", median(ready));
  std::printf("plain copy of the same file:                    %.1f ms\n", median(copy));
  std::printf("start of the bare stub to its first dialog:     %.0f ms\n", median(bare));
}
