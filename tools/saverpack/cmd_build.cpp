// saverpack build MANIFEST [-o OUT.exe] [--search DIR]...: one installer from a manifest.
#include <iostream>

#include "tools/saverpack/command.h"
#include "tools/saverpack/lib/diagnostics.h"
#include "tools/saverpack/lib/manifest.h"
#include "tools/saverpack/lib/package_builder.h"
#include "tools/saverpack/lib/tool_files.h"

namespace {

// Filled by the options registered below. The stub, compressor and output stay empty unless given,
// and an empty value leaves the choice to the manifest or the default.
struct BuildArgs {
  std::string manifest, output, stub, compressor;
  std::vector<std::string> search;
};

int runBuild(const BuildArgs& a) {
  Diagnostics problems;
  const auto plan = readManifest(a.manifest, problems, SearchFolders(a.search.begin(), a.search.end()));
  if (!plan) {
    printProblems(problems);
    return 1;
  }
  BuildTools tools;
  tools.stub = findStub(a.stub, plan->stub);
  tools.compressor = findCompressor(a.compressor, plan->compressor);
  std::filesystem::path output = a.output;
  // With no -o, the installer goes in the current folder under the manifest's stem: for
  // pkg/aquarium.toml, it is aquarium.exe.
  if (output.empty()) output = std::filesystem::path(a.manifest).stem().string() + ".exe";
  const BuildResult r = buildPackage(*plan, tools, output, problems);
  printProblems(problems);
  // Empty slots are not counted, and a slot counts as compressed only when it is also used.
  int used = 0, compressed = 0;
  for (const PackageEntry& e : r.directory.entries) {
    used += isEmptySlot(e) ? 0 : 1;
    compressed += !isEmptySlot(e) && e.compressed ? 1 : 0;
  }
  std::cout << output.string() << ": " << r.fileSize << " bytes, " << used << " slots used, " << compressed
            << " compressed\n";
  return 0;
}

// The setup lambda declares the options. The closure it returns runs after parsing and holds the
// shared BuildArgs the options write into, so those fields outlive this lambda.
const RegisterCommand reg({"build", "Build an installer from a manifest", [](CLI::App& c) {
  auto a = std::make_shared<BuildArgs>();
  c.add_option("manifest", a->manifest, "The package manifest (TOML)")->required()->check(CLI::ExistingFile);
  c.add_option("-o,--output", a->output, "The installer to write (default: the manifest's name with .exe, in the current folder)");
  c.add_option("--stub", a->stub, "The installer stub (default: the manifest's, else the one beside saverpack)");
  c.add_option("--compressor", a->compressor, "The compressor library for slot 1 (default: ours)");
  // With extra args refused, each -I takes one folder, so several folders need -I repeated.
  c.add_option("-I,--search", a->search,
               "A folder where files the manifest names are looked for when they are not beside it (repeatable)")
      ->allow_extra_args(false);
  return [a] { return runBuild(*a); };
}});

}  // namespace
