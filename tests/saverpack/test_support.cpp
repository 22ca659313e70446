#include "tests/saverpack/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "package/package_format.h"
#include "tools/saverpack/lib/manifest.h"

namespace sptest {

std::filesystem::path examplesDir() { return std::filesystem::path(SAVER_SOURCE_DIR) / "examples"; }

// The folder and its module are function-local statics, so they are made once per process on first
// call and removed when the program exits.
SearchFolders exampleSearch() {
  static const ScratchDir folder;
  static const bool made = [] {
    Bytes module = noise(4096, 15);
    module[0] = 'M';
    module[1] = 'Z';
    writeFile(folder / "sample-saver.scr", module);
    return true;
  }();
  (void)made;
  return {folder.path()};
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  // Two random_device draws in the name make it unlikely that test runs at the same time share a
  // folder.
  path_ = std::filesystem::temp_directory_path() / ("saverpack-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened yields an empty vector, because the unopened stream gives
  // end-of-file at once.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
  // Making the parent folders first lets a test write into a subfolder that does not exist yet.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& p, std::string_view text) { writeFile(p, textBytes(text)); }

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes noise(std::size_t n, unsigned seed) {
  // A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one 32-bit
  // draw.
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(gen());
  return b;
}

BuildTools makeFakeTools(const std::filesystem::path& dir) {
  // The stub is exactly packageOffset bytes long, and setting stub[1000] needs packageOffset to be
  // above 1000.
  Bytes stub(static_cast<std::size_t>(packageOffset), 0);
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[1000] = 0x5A;  // something for the CRC to see
  Bytes lib = noise(12288, 99);
  lib[0] = 'M';
  lib[1] = 'Z';
  writeFile(dir / "stub.exe", stub);
  writeFile(dir / "impborl.dll", lib);
  return {dir / "stub.exe", dir / "impborl.dll"};
}

BuildResult buildManifest(const std::filesystem::path& manifest, const std::filesystem::path& output,
                          const BuildTools& tools) {
  Diagnostics problems;
  const auto plan = readManifest(manifest, problems, exampleSearch());
  for (const Problem& p : problems.problems())
    if (p.severity == Severity::Error) ADD_FAILURE() << formatProblem(p);
  // Without a plan there is nothing to build, so the test is stopped with a ToolError naming the
  // manifest.
  if (!plan) throw ToolError("manifest " + manifest.string() + " has errors");
  return buildPackage(*plan, tools, output, problems);
}

std::uint32_t u32At(const Bytes& b, std::size_t at) {
  // Lowest byte first: bytes 01 02 03 04 read as 0x04030201. at() throws std::out_of_range when
  // the four bytes run past the end.
  return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
         static_cast<std::uint32_t>(b.at(at + 2)) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

std::int32_t i32At(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(u32At(b, at)); }

void putI32At(Bytes& b, std::size_t at, std::int32_t v) {
  // Writes the value's bytes lowest first, the reverse of u32At, again range-checked by at().
  for (int i = 0; i < 4; ++i) b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

}  // namespace sptest
