// The stand-in player's DLL: its class factory and its registration under
// the player's class id (what regsvr32 calls).
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "flash/player_control.h"
#include "tools/flash_standin/standin_player.h"
#include "tools/flash_standin/standin_record.h"

namespace standin {

namespace {

// Set in DllMain on attach; module() hands it to the player for its window class and its version
// lookup.
HMODULE g_module = nullptr;
// Counts live players through liveObjects; together with g_locks it decides DllCanUnloadNow.
long g_objects = 0;
// Counts factory references and LockServer calls together.
long g_locks = 0;

const wchar_t kClassKey[] = L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";
// A subkey of kClassKey, so DllUnregisterServer deletes it before its parent.
const wchar_t kServerKey[] = L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32";

class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // A static object: its references keep the server loaded instead.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++g_locks); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--g_locks); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Aggregation is not supported.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    record(L"CreateInstance");
    // A "create" entry in the fail list refuses creation after the request has been recorded.
    if (shouldFail(L"create")) {
      record(L"CreateInstance refused");
      return E_FAIL;
    }
    Player* player = new Player();
    // The caller's reference comes from QueryInterface on the player's IDispatch base.
    const HRESULT result = static_cast<IDispatch*>(player)->QueryInterface(iid, object);
    static_cast<IDispatch*>(player)->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    g_locks += lock ? 1 : -1;
    return S_OK;
  }
};

ClassFactory g_factory;

std::wstring modulePath() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
  // GetModuleFileNameW returns MAX_PATH when the path is cut off, so a truncated path becomes
  // empty rather than wrong.
  return std::wstring(path, n < MAX_PATH ? n : 0);
}

bool setValue(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The byte count includes the terminating null, as REG_SZ expects.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The file the class is registered to, or empty.
std::wstring registeredPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::wstring();
  wchar_t value[MAX_PATH] = {};
  // One character less than the buffer, so the zero-filled last character stays as a terminator
  // even when the stored value lacks one.
  DWORD size = sizeof value - sizeof(wchar_t);
  DWORD type = 0;
  const bool ok = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                  ERROR_SUCCESS;
  RegCloseKey(key);
  return ok ? std::wstring(value) : std::wstring();
}

}  // namespace

HMODULE module() { return g_module; }
long& liveObjects() { return g_objects; }

}  // namespace standin

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    standin::g_module = instance;
    // The DLL needs no thread attach or detach notifications.
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // The player's window class is removed along with the DLL whose window procedure it names.
    standin::unregisterWindowClass();
  }
  return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Only the player's class id is served.
  if (!IsEqualCLSID(clsid, flash::kPlayerClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return standin::g_factory.QueryInterface(iid, object);
}

// The DLL can unload only when there are no live players, no factory references and no locks.
HRESULT WINAPI DllCanUnloadNow() { return standin::g_objects == 0 && standin::g_locks == 0 ? S_OK : S_FALSE; }

// The class key, its in-process server (this file) and its threading model.
HRESULT WINAPI DllRegisterServer() {
  HKEY classKey = nullptr, serverKey = nullptr;
  // Each step runs only if every step before it succeeded, and any key that was opened is closed
  // whatever happened.
  bool ok = RegCreateKeyExW(HKEY_CLASSES_ROOT, standin::kClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &classKey, nullptr) == ERROR_SUCCESS;
  ok = ok && standin::setValue(classKey, nullptr, L"Stand-in player control (tests only)");
  ok = ok && RegCreateKeyExW(HKEY_CLASSES_ROOT, standin::kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &serverKey, nullptr) == ERROR_SUCCESS;
  ok = ok && standin::setValue(serverKey, nullptr, standin::modulePath());
  // Apartment: the player is called on the thread that created it.
  ok = ok && standin::setValue(serverKey, L"ThreadingModel", L"Apartment");
  if (serverKey != nullptr) RegCloseKey(serverKey);
  if (classKey != nullptr) RegCloseKey(classKey);
  // Recorded on failure as well.
  standin::record(L"DllRegisterServer " + standin::modulePath());
  return ok ? S_OK : SELFREG_E_CLASS;
}

// Removes the class only when it is registered to this file: another
// stand-in (or a real player) registered since keeps its registration.
HRESULT WINAPI DllUnregisterServer() {
  // Compared case-insensitively; an unregistered class reads as an empty path and also returns
  // S_OK.
  if (lstrcmpiW(standin::registeredPath().c_str(), standin::modulePath().c_str()) != 0) return S_OK;
  // The server subkey goes first, because RegDeleteKeyW doesn't remove a key that still has
  // subkeys.
  RegDeleteKeyW(HKEY_CLASSES_ROOT, standin::kServerKey);
  RegDeleteKeyW(HKEY_CLASSES_ROOT, standin::kClassKey);
  standin::record(L"DllUnregisterServer " + standin::modulePath());
  return S_OK;
}

}  // extern "C"
