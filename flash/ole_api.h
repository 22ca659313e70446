#pragma once
// The OLE entry points the ActiveX host calls, resolved once per process
// from ole32.dll and oleaut32.dll, loaded by their full path in the system
// folder. The installer imports nothing from either library: on a system
// where they are missing or incomplete the host reports a failure instead
// of the program not starting.
#include <windows.h>
#include <ole2.h>

namespace flash {

struct OleApi {
  // ole32.dll
  HRESULT(WINAPI* OleInitialize)(LPVOID reserved);
  HRESULT(WINAPI* CoCreateInstance)(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
  // oleaut32.dll
  BSTR(WINAPI* SysAllocString)(const OLECHAR* text);
  BSTR(WINAPI* SysAllocStringLen)(const OLECHAR* text, UINT length);
  void(WINAPI* SysFreeString)(BSTR text);
  UINT(WINAPI* SysStringLen)(BSTR text);
  void(WINAPI* VariantInit)(VARIANTARG* value);
  HRESULT(WINAPI* VariantClear)(VARIANTARG* value);
  HRESULT(WINAPI* VariantChangeType)(VARIANTARG* to, const VARIANTARG* from, USHORT flags, VARTYPE type);
};

// The table, or nullptr when a library or one of its entries is missing.
// Resolved on the first call; the libraries stay loaded for the process.
const OleApi* oleApi();

// OleInitialize for this (the GUI) thread, once per process; the result of
// that first call is kept (S_OK and S_FALSE are success). OLE stays
// initialised until the process ends: controls may keep OLE's clipboard and
// drag-and-drop windows until then. CO_E_DLLNOTFOUND without the table.
HRESULT oleInitializeOnce();

}  // namespace flash
