/*
 * Builds scenario packages by writing a TOML manifest from a PackageSpec and running saverpack on
 * the tree's stub and compressor. Paths in the manifest are made absolute below examples/ and
 * written with forward slashes. buildManifest builds an existing manifest instead, and
 * editDirectory rewrites a built installer's package directory through the package format's decode
 * and encode.
 */
#include "tests/scenarios/scenario_package.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/scenarios/scenario_paths.h"
#include "tests/support/scratch.h"
#include "tools/uidriver/uidriver.h"

namespace scenario {

namespace {
// A TOML string of a path below examples/ (forward slashes need no
// escaping, and the tools take them).
std::string examplePath(const std::string& relative) {
  // A ':' marks an absolute Windows path such as "C:\x\y.bmp", kept as given; anything else is
  // taken relative to examples/, e.g. "common/saver.scf".
  std::string path = relative.find(':') != std::string::npos ? relative : paths::examples() + "\\" + relative;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return "\"" + path + "\"";
}

std::string line(const std::string& key, const std::string& file) {
  // An empty file name gives no line at all, so saverpack sees the key as absent rather than
  // empty.
  return file.empty() ? std::string() : key + " = " + examplePath(file) + "\n";
}
}  // namespace

PackageSpec packageNamed(std::string name) {
  PackageSpec spec;
  spec.name = std::move(name);
  return spec;
}

std::string manifestText(const PackageSpec& spec) {
  std::string text = "name = \"" + spec.name + "\"\n";
  // A mode byte by number is a TOML integer, a named mode a string.
  const bool number = !spec.mode.empty() && spec.mode.find_first_not_of("0123456789") == std::string::npos;
  text += "mode = " + (number ? spec.mode : "\"" + spec.mode + "\"") + "\n";
  text += "flash-player = \"" + spec.flashPlayer + "\"\n";
  text += std::string("display-panel = ") + (spec.displayPanel ? "true" : "false") + "\n";
  text += line("picture", spec.picture);
  text += line("license", spec.license);
  text += line("readme", spec.readme);
  text += line("flash-installer", spec.flashInstaller);
  text += "module = { path = " + examplePath(paths::sampleSaver()) + ", name = \"" + spec.name + ".scr\" }\n";
  text += "saver-file = { path = " + examplePath("common/saver.scf") + ", name = \"" + spec.name + ".scf\" }\n";
  // Support libraries, as the packages the installer is built for carry in
  // slots 9 and 10 (the run reports a library's failures): copies of our
  // compressor library stand in for them.
  text += "support-files = [{ path = " + examplePath(paths::compressor()) + ", name = \"saver1.dll\" }, { path = " +
          examplePath(paths::compressor()) + ", name = \"saver2.dll\" }]\n";
  // The extra lines go in before the first table header, which keeps them top-level keys; after
  // "[data]" they would belong to that table.
  text += spec.extraToml;
  text += "\n[data]\nsettings = " + examplePath("common/settings.bin") + "\nfolder = " + examplePath("common/data") +
          "\nmain = \"night.swf\"\n";
  // The C++ literal gives the TOML text "sounds\\chime.wav", which TOML reads as sounds\chime.wav,
  // the same form readTree uses.
  text += "\n[[data.files]]\nname = \"sounds\\\\chime.wav\"\npath = " + examplePath("common/data/sounds/chime.wav") +
          "\ncompression = \"stored\"\n";
  text += "\n[[data.files]]\nname = \"preview.swf\"\nalias = true\n";
  return text;
}

std::string workFolder() {
  const std::string folder = scratch::tempBase() + "packages\\";
  // Created on first use, so callers can write below it directly.
  if (!scratch::folderExists(folder)) scratch::makeFolder(folder);
  return folder;
}

// The tool's path is quoted so spaces in the build folder survive the command line.
int runSaverpack(const std::string& arguments) { return scratch::run("\"" + paths::saverpack() + "\" " + arguments); }

std::string buildInstaller(const PackageSpec& spec, const std::string& fileName) {
  const std::string manifest = workFolder() + fileName + ".toml";
  const std::string installer = workFolder() + fileName;
  scratch::writeFile(manifest, manifestText(spec));
  const int built = runSaverpack("build \"" + manifest + "\" -o \"" + installer + "\" --stub \"" + paths::stub() +
                                 "\" --compressor \"" + paths::compressor() + "\"");
  // The exit code and the file are both checked; on failure the manifest is printed to show what
  // saverpack was given.
  if (built != 0 || !scratch::fileExists(installer)) {
    ADD_FAILURE() << "saverpack refused the manifest of " << fileName << " (" << built << "):\n" << manifestText(spec);
    return {};
  }
  return installer;
}

std::string buildManifest(const std::string& manifest, const std::string& fileName) {
  const std::string installer = workFolder() + fileName;
  // The sample saver's folder without its trailing backslash, given as a search folder so the
  // manifest's module name is found there.
  const std::string sampleFolder = paths::sampleSaver().substr(0, paths::sampleSaver().find_last_of('\\'));
  // The old installer is removed first, so a file left by an earlier build cannot pass the
  // existence check below.
  scratch::removeAll(installer);
  const int built = runSaverpack("build \"" + manifest + "\" -o \"" + installer + "\" --stub \"" + paths::stub() +
                                 "\" --compressor \"" + paths::compressor() + "\" --search \"" + sampleFolder + "\"");
  if (built != 0 || !scratch::fileExists(installer)) {
    ADD_FAILURE() << "saverpack refused " << manifest << " (" << built << ")";
    return {};
  }
  return installer;
}

std::vector<std::string> sampleManifests() {
  std::vector<std::string> manifests;
  for (const std::string& name : scratch::listFiles(paths::examples())) {
    const std::size_t slash = name.find('\\');
    // Exactly one backslash is needed: "bitmap\night.toml" is kept, while "night.toml" at the top
    // level and anything two folders deep are skipped.
    const bool inFolder = slash != std::string::npos && name.find('\\', slash + 1) == std::string::npos;
    if (inFolder && name.size() > 5 && name.compare(name.size() - 5, 5, ".toml") == 0)
      manifests.push_back(paths::examples() + "\\" + name);
  }
  return manifests;
}

void editDirectory(const std::string& installer, const std::function<void(PackageDirectory&)>& edit) {
  std::string bytes = scratch::readFile(installer);
  // ASSERT_GE returns from this function on failure, leaving the installer untouched.
  ASSERT_GE(bytes.size(), packageOffset + kPackageDirectorySize) << installer;
  auto* block = reinterpret_cast<std::uint8_t*>(bytes.data()) + packageOffset;
  PackageDirectory directory =
      decodePackageDirectory(std::span<const std::uint8_t, kPackageDirectorySize>(block, kPackageDirectorySize));
  edit(directory);
  // The edited directory is encoded back over the same bytes it came from; all other bytes of the
  // file stay as they were when written back.
  encodePackageDirectory(directory, std::span<std::uint8_t, kPackageDirectorySize>(block, kPackageDirectorySize));
  scratch::writeFile(installer, bytes);
}

}  // namespace scenario
