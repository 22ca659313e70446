#include "core/system_library.h"

#include <cstring>

namespace core {

HMODULE loadSystemLibrary(const char* name) {
  char path[MAX_PATH];
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  const std::size_t nameLength = std::strlen(name);
  if (n == 0 || n + 1 + nameLength >= MAX_PATH) return nullptr;
  std::size_t at = n;
  if (path[at - 1] != '\\') path[at++] = '\\';
  std::memcpy(path + at, name, nameLength + 1);
  return LoadLibraryA(path);
}

}  // namespace core
