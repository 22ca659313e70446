#include "tests/scenarios/scenario_player.h"

#include <gtest/gtest.h>

#include "tests/scenarios/scenario_paths.h"

namespace scenario {

namespace {
const char* const kClassKey = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";
const char* const kServerKey = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32";

template <typename Function>
Function exported(HMODULE library, const char* name) {
  // The address goes through void* to reach the requested function-pointer type; a missing export
  // gives nullptr.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void removeRegistration() {
  // The subkey goes first, since RegDeleteKeyA will not delete a key that still has subkeys.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kServerKey);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey);
}

}  // namespace

std::string registeredPlayerPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char value[MAX_PATH] = {};
  // One byte is held back so the zeroed buffer stays terminated; "" means no server is registered.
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
  removeRegistration();
  // Major 0 asks for no player; it succeeds only if no registration survives the removal.
  if (major == 0) {
    ok_ = registeredPlayerPath().empty();
    return;
  }
  // The library stays loaded until the destructor frees it.
  control_ = LoadLibraryA(paths::standinPlayer(major).c_str());
  auto registerServer = control_ ? exported<HRESULT(WINAPI*)()>(control_, "DllRegisterServer") : nullptr;
  ok_ = registerServer != nullptr && SUCCEEDED(registerServer());
  EXPECT_TRUE(ok_) << "cannot register " << paths::standinPlayer(major);
}

// Back to what every test of the prefix expects: no player. A registration
// some run left behind (or a real player) is not put back.
PlayerSetup::~PlayerSetup() {
  removeRegistration();
  if (control_ != nullptr) FreeLibrary(control_);
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

}  // namespace scenario
