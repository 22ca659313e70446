// TCompressor under Wine with our real impborl.dll, a missing library, a
// file that is no library, and a library that lacks "_crc32".
#include <windows.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dcl/dcl.h"
#include "package/compressor.h"
#include "tests/dcl/test_data.h"
#include "tests/support/case_name.h"

namespace {

using dcltest::Bytes;

// Returns the running program's folder with its trailing backslash; n is the length
// GetModuleFileNameA wrote, so no terminator enters the string, and a path without a backslash
// gives npos + 1 = 0, an empty string.
std::string exeFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

Bytes readFile(const std::string& path) {
  // A file that cannot be opened yields an empty vector, as the stream gives no bytes.
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const std::string& path, const std::string& content) {
  // The temporary stream writes and closes at the end of this statement, so the file is complete
  // before the caller goes on.
  std::ofstream(path, std::ios::binary) << content;
}

Bytes implodeOf(const Bytes& data, dcl::ImplodeOptions options = {}) {
  Bytes stream;
  // A failed implode is recorded as a test failure, but whatever was written to the stream is
  // still returned.
  EXPECT_EQ(dcl::implode(data, stream, options), dcl::Result::Ok);
  return stream;
}

// A fresh folder (ending with a backslash) for each test, removed after it.
class CompressorTest : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Parameterized test names contain '/', which would act as a path separator in the folder
    // name, so each one becomes '_'.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps concurrent runs of the same test apart; the folder must not exist yet,
    // or the assertion fails.
    folder_ = std::string(temp) + "dcl_compressor_" + std::to_string(GetCurrentProcessId()) + "_" + name + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
  }
  // Deletes entries one level deep: a subfolder is removed only if empty, which covers the empty
  // folder the FolderOfThatName case creates.
  void TearDown() override {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder_ + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder_ + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveDirectoryA(path.c_str());
        } else {
          DeleteFileA(path.c_str());
        }
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    RemoveDirectoryA(folder_.c_str());
  }
  void installLibrary(const char* builtName = "impborl.dll") {
    // The copy is always named impborl.dll in the folder, so a differently built library can stand
    // under the name TCompressor expects.
    ASSERT_TRUE(CopyFileA((exeFolder() + builtName).c_str(), (folder_ + "impborl.dll").c_str(), FALSE));
  }
  std::string folder_;
};

TEST_F(CompressorTest, ExpandsIntoTheTargetWithItsCrc) {
  installLibrary();
  const Bytes data = dcltest::farRepeats(300000, 1);
  const Bytes stream = implodeOf(data, {dcl::LiteralMode::Ascii, 2048});
  TCompressor compressor(folder_);
  ASSERT_TRUE(compressor.loaded);
  // Expand takes the target, the stream, its stored length as 32 bits and the expanded length as
  // 64 bits, and returns err::Success here.
  EXPECT_EQ(compressor.Expand(folder_ + "out.bin", stream.data(), static_cast<std::int32_t>(stream.size()),
                              static_cast<std::int64_t>(data.size())),
            err::Success);
  EXPECT_TRUE(readFile(folder_ + "out.bin") == data);
  // The CRC kept by the compressor must equal zlib's crc32 of the original 300000 bytes.
  EXPECT_EQ(compressor.outputCrc(), ::crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(compressor.explodeResult(), 0u);

  // The same instance (and the one static work area) again, replacing the file.
  const Bytes small = dcltest::text(1000, 2);
  const Bytes smallStream = implodeOf(small);
  EXPECT_EQ(compressor.Expand(folder_ + "out.bin", smallStream.data(), static_cast<std::int32_t>(smallStream.size()), 1000),
            err::Success);
  // The whole file equals the 1000-byte text, so nothing of the earlier, longer output remains.
  EXPECT_TRUE(readFile(folder_ + "out.bin") == small);
}

// A copy lies beside this program, where a search by bare name would find
// it first.
TEST_F(CompressorTest, EmptyFolderLoadsNothingByBareName) {
  // Precondition of the test: a real copy sits beside the program, so a bare-name load would have
  // succeeded.
  ASSERT_NE(GetFileAttributesA((exeFolder() + "impborl.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  TCompressor compressor("");
  EXPECT_FALSE(compressor.loaded);
  EXPECT_EQ(GetModuleHandleA("impborl.dll"), nullptr);
}

TEST_F(CompressorTest, TheDestructorUnloads) {
  installLibrary();
  {
    TCompressor compressor(folder_);
    EXPECT_TRUE(compressor.loaded);
    EXPECT_NE(GetModuleHandleA("impborl.dll"), nullptr);
  }
  // Once the compressor goes out of scope the module is no longer in the process.
  EXPECT_EQ(GetModuleHandleA("impborl.dll"), nullptr);
}

TEST_F(CompressorTest, DamagedStreamLeavesTheDecodablePrefix) {
  installLibrary();
  const Bytes data = dcltest::text(20000, 3);
  const Bytes stream = implodeOf(data);
  const auto half = static_cast<std::int32_t>(stream.size() / 2);
  TCompressor compressor(folder_);
  ASSERT_TRUE(compressor.loaded);
  // Half the stream still returns Success; the file holds a nonempty, strictly shorter prefix of
  // the data, and the library reports 4.
  EXPECT_EQ(compressor.Expand(folder_ + "short.txt", stream.data(), half, 20000), err::Success);
  const Bytes out = readFile(folder_ + "short.txt");
  EXPECT_GT(out.size(), 0u);
  EXPECT_LT(out.size(), data.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
  EXPECT_EQ(compressor.explodeResult(), 4u);

  // A stream of length 0 still creates the target, left empty, and returns Success.
  EXPECT_EQ(compressor.Expand(folder_ + "empty.txt", stream.data(), 0, 20000), err::Success);
  EXPECT_TRUE(readFile(folder_ + "empty.txt").empty());
}

TEST_F(CompressorTest, StopsAtTheClaimedLength) {
  installLibrary();
  // 8 MB of zeros from a stream of some tens of kilobytes.
  const Bytes stream = implodeOf(Bytes(8u << 20, 0));
  TCompressor compressor(folder_);
  ASSERT_TRUE(compressor.loaded);
  // The stream would expand to 8 MB, but a claimed length of 4096 makes Expand stop there and
  // return SizeMismatch.
  EXPECT_EQ(compressor.Expand(folder_ + "bomb.bin", stream.data(), static_cast<std::int32_t>(stream.size()), 4096),
            err::SizeMismatch);
  // Exactly the first 4096 zero bytes are written, and the created target is kept rather than
  // deleted.
  EXPECT_TRUE(readFile(folder_ + "bomb.bin") == Bytes(4096, 0));
  EXPECT_EQ(compressor.explodeResult(), 4u);  // starved of input, the library stopped
  EXPECT_TRUE(compressor.createdTarget());
}

TEST_F(CompressorTest, TargetThatCannotBeCreatedIsTheSystemError) {
  installLibrary();
  const Bytes stream = implodeOf(dcltest::text(100, 4));
  TCompressor compressor(folder_);
  ASSERT_TRUE(compressor.loaded);
  // A missing folder returns the Windows error code itself rather than an err:: value, and the
  // target counts as not created.
  EXPECT_EQ(compressor.Expand(folder_ + "no such folder\\out.txt", stream.data(), static_cast<std::int32_t>(stream.size()), 100),
            ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(compressor.createdTarget());
}

struct FailureCase {
  std::string name;
  // Called with the test's folder before the compressor is made, to leave it in the failing state.
  void (*prepare)(const std::string& folder);
  bool present;  // something named impborl.dll is in the folder
};

// Four ways to fail loading: no file, a text file, a folder under the library's name, and a
// library without "_crc32".
const FailureCase kFailures[] = {
    {"MissingFile", [](const std::string&) {}, false},
    {"NotALibrary", [](const std::string& folder) { writeFile(folder + "impborl.dll", "not a library"); }, true},
    {"FolderOfThatName", [](const std::string& folder) { CreateDirectoryA((folder + "impborl.dll").c_str(), nullptr); },
     true},
    {"LacksCrc32",
     [](const std::string& folder) {
       CopyFileA((exeFolder() + "impborl_no_crc32.dll").c_str(), (folder + "impborl.dll").c_str(), FALSE);
     },
     true},
};

class CompressorFailure : public CompressorTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CompressorFailure, LeavesLoadedFalseAndTheLibraryUnloaded) {
  GetParam().prepare(folder_);
  // Confirms the setup: something named impborl.dll exists exactly when the case says so.
  ASSERT_EQ(GetFileAttributesA((folder_ + "impborl.dll").c_str()) != INVALID_FILE_ATTRIBUTES, GetParam().present);
  TCompressor compressor(folder_);
  EXPECT_FALSE(compressor.loaded);
  // Checked by full path, so no failed attempt may leave this folder's library loaded.
  EXPECT_EQ(GetModuleHandleA((folder_ + "impborl.dll").c_str()), nullptr);
  const Bytes stream = implodeOf({1, 2, 3});
  EXPECT_EQ(compressor.Expand(folder_ + "out.bin", stream.data(), static_cast<std::int32_t>(stream.size()), 3),
            err::CompressorUnavailable);
  // A compressor that did not load creates no output file.
  EXPECT_EQ(GetFileAttributesA((folder_ + "out.bin").c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Compressor, CompressorFailure, testing::ValuesIn(kFailures), CaseName());

// The library of the LacksCrc32 case loads and has the other two entries, so
// that case is refused for the missing entry alone.
TEST(CompressorFixture, TestLibraryLacksOnlyCrc32) {
  HMODULE dll = LoadLibraryA((exeFolder() + "impborl_no_crc32.dll").c_str());
  ASSERT_NE(dll, nullptr);
  EXPECT_NE(GetProcAddress(dll, "_explode"), nullptr);
  EXPECT_NE(GetProcAddress(dll, "_implode"), nullptr);
  EXPECT_EQ(GetProcAddress(dll, "_crc32"), nullptr);
  // Released so that later tests find no module of that name loaded.
  FreeLibrary(dll);
}

}  // namespace
