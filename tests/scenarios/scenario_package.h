#pragma once
// Packages for scenarios, built by the tree's saverpack.exe from a small
// manifest, on the tree's stub and compressor, from the sample files in
// examples/. A test may then damage what no builder would write.
#include <functional>
#include <string>
#include <vector>

#include "package/package_format.h"

namespace scenario {

// What goes into the manifest. Files are named relative to examples/ (or
// are absolute Windows paths); an empty name leaves the slot out.
struct PackageSpec {
  std::string name;  // the saver's name: unique per scenario
  std::string mode = "bitmap";  // or the mode byte as a number ("0")
  std::string flashPlayer = "7 r19";
  bool displayPanel = false;
  std::string picture = "picture/installer.bmp";
  std::string license;
  std::string readme;
  std::string flashInstaller;
  // Further top-level manifest lines ("compression = \"stored\"").
  std::string extraToml;
};

// A picture package of the saver `name`, the rest as above.
PackageSpec packageNamed(std::string name);

// The manifest saverpack is given.
std::string manifestText(const PackageSpec& spec);

// Builds the installer as workFolder() + fileName (a name ending ".exe");
// returns its path, or "" (with a test failure) when saverpack refuses.
std::string buildInstaller(const PackageSpec& spec, const std::string& fileName);

// Builds the installer of a manifest file as it stands (its files named
// relative to it, the sample module found beside the build's sample saver)
// as workFolder() + fileName; "" (with a test failure) when refused.
std::string buildManifest(const std::string& manifest, const std::string& fileName);

// The sample manifests, examples/<folder>/<name>.toml, sorted.
std::vector<std::string> sampleManifests();

// A folder of this test program for packages and copies, below its private
// TEMP.
std::string workFolder();

// Rewrites the package directory of a built installer in place.
void editDirectory(const std::string& installer, const std::function<void(PackageDirectory&)>& edit);

// Runs saverpack.exe with the arguments; its exit code (-1 when it cannot
// run).
int runSaverpack(const std::string& arguments);

}  // namespace scenario
