// Not a test: how long the sample packages (the picture and the movie
// package, the stand-in player registered) take from their start to the
// ready installer window, against a plain copy of the same file and the
// start of the bare stub to its first window. Prints the minimum and the
// median of each over the runs asked for.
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

using namespace scenario;

double nowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void print(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return;
  std::printf("%-52s min %7.1f ms   median %7.1f ms\n", what, values.front(), values[values.size() / 2]);
}

int runsAsked() {
  const char* asked = std::getenv("SAVER_TIMING_RUNS");
  return asked != nullptr ? std::max(1, std::atoi(asked)) : 5;
}

struct Sample {
  const char* manifest;  // below examples/
  const char* saverName;
  const char* label;
};

const Sample kSamples[] = {
    {"movie\\harbour-movie.toml", "Harbour Movie", "movie"},
    {"picture\\night-harbour.toml", "Night Harbour", "picture"},
};

}  // namespace

TEST(StartupTiming, Measure) {
  const int runs = runsAsked();
  PlayerSetup player(7);
  ASSERT_TRUE(player.ok());
  const std::string stub = workFolder() + "Plain Setup.exe";
  CopyFileA(paths::stub().c_str(), stub.c_str(), FALSE);

  for (const Sample& sample : kSamples) {
    const std::string installer = buildManifest(paths::examples() + "\\" + sample.manifest, "Timed Setup.exe");
    ASSERT_FALSE(installer.empty());
    const std::string caption = std::string("Install Screen Saver: ") + sample.saverName;
    std::vector<double> ready, copy;
    for (int i = 0; i < runs; ++i) {
      const double start = nowMs();
      Installer run(installer);
      HWND window = run.waitUntilReady(caption);
      ready.push_back(nowMs() - start);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
      run.exitCode();

      const std::string target = workFolder() + "copy.exe";
      const double copied = nowMs();
      CopyFileA(installer.c_str(), target.c_str(), FALSE);
      copy.push_back(nowMs() - copied);
      DeleteFileA(target.c_str());
    }
    print(("start to ready window, sample " + std::string(sample.label) + " package:").c_str(), ready);
    print("plain copy of the same file:", copy);
  }

  std::vector<double> bare;
  for (int i = 0; i < runs; ++i) {
    const double started = nowMs();
    Installer plain(stub);
    plain.dialog();
    bare.push_back(nowMs() - started);
  }
  print("start of the bare stub to its first dialog:", bare);
}
