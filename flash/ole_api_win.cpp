/*
 * Fills the OLE table once per process: both libraries are loaded from the system folder and each
 * entry is looked up by name. oleInitializeOnce then calls OleInitialize through that table a
 * single time and returns its kept result afterwards.
 */
#include "flash/ole_api.h"

#include "core/system_library.h"

namespace flash {

namespace {

template <typename Function>
bool resolve(HMODULE library, const char* name, Function& slot) {
  slot = core::entry<Function>(library, name);
  return slot != nullptr;
}

bool resolveAll(OleApi& api) {
  // Kept loaded for the process: the table's pointers live in them.
  HMODULE ole32 = core::loadSystemLibrary("ole32.dll");
  HMODULE oleaut32 = core::loadSystemLibrary("oleaut32.dll");
  if (ole32 == nullptr || oleaut32 == nullptr) return false;
  // The chain stops at the first missing name and leaves later slots null; oleApi then returns
  // nullptr instead of the partial table.
  return resolve(ole32, "OleInitialize", api.OleInitialize) &&
         resolve(ole32, "CoCreateInstance", api.CoCreateInstance) &&
         resolve(oleaut32, "SysAllocString", api.SysAllocString) &&
         resolve(oleaut32, "SysAllocStringLen", api.SysAllocStringLen) &&
         resolve(oleaut32, "SysFreeString", api.SysFreeString) &&
         resolve(oleaut32, "SysStringLen", api.SysStringLen) &&
         resolve(oleaut32, "VariantInit", api.VariantInit) &&
         resolve(oleaut32, "VariantClear", api.VariantClear) &&
         resolve(oleaut32, "VariantChangeType", api.VariantChangeType);
}

}  // namespace

const OleApi* oleApi() {
  static OleApi api{};
  // Resolution runs on the first call only, and a failure is remembered.
  static const bool ready = resolveAll(api);
  return ready ? &api : nullptr;
}

HRESULT oleInitializeOnce() {
  static bool done = false;
  static HRESULT result = CO_E_DLLNOTFOUND;
  if (done) return result;
  // done is set before the call, so a failing OleInitialize is never retried. Without the table,
  // the kept result stays CO_E_DLLNOTFOUND.
  done = true;
  if (const OleApi* api = oleApi()) result = api->OleInitialize(nullptr);
  return result;
}

}  // namespace flash
