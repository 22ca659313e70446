#include "tests/scenarios/scenario_player.h"

#include <gtest/gtest.h>

#include "tests/scenarios/scenario_paths.h"

namespace scenario {

namespace {
const char* const kClassKey = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";
const char* const kServerKey = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32";

template <typename Function>
Function exported(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void removeRegistration() {
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kServerKey);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey);
}

void registerPath(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>(path.size() + 1));
  RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Apartment"), 10);
  RegCloseKey(key);
}
}  // namespace

std::string registeredPlayerPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char value[MAX_PATH] = {};
  DWORD size = sizeof value - 1;
  RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return value;
}

PlayerSetup::PlayerSetup(int major) {
  // The same mutex as the player tests' (tests/flash).
  mutex_ = CreateMutexA(nullptr, FALSE, "SaverPlayerClassRegistration");
  if (mutex_ != nullptr) {
    const DWORD waited = WaitForSingleObject(mutex_, 120000);
    EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "another test keeps the player class";
  }
  savedPath_ = registeredPlayerPath();
  removeRegistration();
  if (major == 0) {
    ok_ = registeredPlayerPath().empty();
    return;
  }
  control_ = LoadLibraryA(paths::standinPlayer(major).c_str());
  auto registerServer = control_ ? exported<HRESULT(WINAPI*)()>(control_, "DllRegisterServer") : nullptr;
  ok_ = registerServer != nullptr && SUCCEEDED(registerServer());
  EXPECT_TRUE(ok_) << "cannot register " << paths::standinPlayer(major);
}

PlayerSetup::~PlayerSetup() {
  removeRegistration();
  if (control_ != nullptr) FreeLibrary(control_);
  if (!savedPath_.empty()) registerPath(savedPath_);
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

}  // namespace scenario
