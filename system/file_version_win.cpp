// readFileVersion (VLM_FileUtils.h) through version.dll loaded at run time
// from the system folder: the installer imports nothing from it, so a
// system without it (or with one lacking an entry) reads "no version"
// instead of not starting the program.
#include <windows.h>

#include "core/heap_buffer.h"
#include "core/system_library.h"
#include "core/win_owners.h"
#include "system/VLM_FileUtils.h"

namespace {

struct VersionApi {
  DWORD(WINAPI* GetFileVersionInfoSizeA)(LPCSTR file, LPDWORD handle);
  BOOL(WINAPI* GetFileVersionInfoA)(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
  BOOL(WINAPI* VerQueryValueA)(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);
};

bool readFixedInfo(const VersionApi& api, const std::string& path, VS_FIXEDFILEINFO& fixed) {
  DWORD ignored = 0;
  const DWORD size = api.GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return false;
  HeapBuffer info(size);
  if (!info || !api.GetFileVersionInfoA(path.c_str(), 0, size, info.get())) return false;
  void* block = nullptr;
  UINT length = 0;
  if (!api.VerQueryValueA(info.get(), "\\", &block, &length) || block == nullptr || length < sizeof fixed) {
    return false;
  }
  fixed = *static_cast<const VS_FIXEDFILEINFO*>(block);
  return true;
}

}  // namespace

void readFileVersion(const std::string& path, std::int32_t& major, std::int32_t& release) {
  // Loaded for this one reading: the installer asks once per start-up.
  const core::UniqueLibrary library(core::loadSystemLibrary("version.dll"));
  VersionApi api{};
  api.GetFileVersionInfoSizeA =
      core::entry<decltype(api.GetFileVersionInfoSizeA)>(library.get(), "GetFileVersionInfoSizeA");
  api.GetFileVersionInfoA = core::entry<decltype(api.GetFileVersionInfoA)>(library.get(), "GetFileVersionInfoA");
  api.VerQueryValueA = core::entry<decltype(api.VerQueryValueA)>(library.get(), "VerQueryValueA");
  if (api.GetFileVersionInfoSizeA == nullptr || api.GetFileVersionInfoA == nullptr || api.VerQueryValueA == nullptr) {
    return;
  }
  VS_FIXEDFILEINFO fixed{};
  if (!readFixedInfo(api, path, fixed)) return;
  major = static_cast<std::int32_t>(HIWORD(fixed.dwFileVersionMS));
  release = static_cast<std::int32_t>(HIWORD(fixed.dwFileVersionLS));
}
