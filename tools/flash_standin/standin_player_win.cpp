#include "tools/flash_standin/standin_player.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "flash/player_control.h"
#include "tools/flash_standin/standin_env.h"
#include "tools/flash_standin/standin_record.h"

namespace standin {

namespace {

// Registered once per process by registerWindowClass and unregistered when the DLL detaches.
const wchar_t kWindowClass[] = L"SaverStandInPlayer";
// Posted by Play so that commands fire after Invoke has returned, from the window's message loop.
constexpr UINT kFireMessage = WM_APP + 1;

struct Member {
  const wchar_t* name;
  DISPID id;
};
// Maps names to ids for GetIDsOfNames, and ids back to names for recording and for shouldFail;
// names are matched case-insensitively.
const Member kMembers[] = {
    {L"Movie", flash::kMovieDispId},          {L"ScaleMode", flash::kScaleModeDispId},
    {L"WMode", flash::kWModeDispId},          {L"Menu", flash::kMenuDispId},
    {L"SetVariable", kSetVariableDispId},     {L"Play", kPlayDispId},
    {L"StopPlay", kStopPlayDispId},           {L"FlashVersion", kFlashVersionDispId},
};

// Unknown ids give "?", so a read of an unknown member is recorded as "get ?".
const wchar_t* memberName(DISPID id) {
  for (const Member& m : kMembers) {
    if (m.id == id) return m.name;
  }
  return L"?";
}

std::wstring number(long value) { return std::to_wstring(value); }

// The argument at `index` as the caller declared it (DISPPARAMS holds them
// last to first), converted to `type`.
bool argument(const DISPPARAMS* params, UINT index, VARTYPE type, VARIANT& out) {
  // Out is initialised before any early return, so it is a valid empty VARIANT on failure. With
  // cArgs 2, index 0 reads rgvarg[1] and index 1 reads rgvarg[0].
  VariantInit(&out);
  if (params == nullptr || index >= params->cArgs) return false;
  return SUCCEEDED(VariantChangeType(&out, &params->rgvarg[params->cArgs - 1 - index], 0, type));
}

std::wstring stringOf(const VARIANT& value) {
  VARIANT text;
  VariantInit(&text);
  std::wstring out;
  // Any VARIANT convertible to text is accepted; a failed conversion or a null BSTR yields an
  // empty string, and the temporary is cleared either way.
  if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) && text.bstrVal != nullptr) {
    out.assign(text.bstrVal, SysStringLen(text.bstrVal));
  }
  VariantClear(&text);
  return out;
}

std::wstring stringArgument(const DISPPARAMS* params, UINT index) {
  VARIANT value;
  if (!argument(params, index, VT_BSTR, value)) return std::wstring();
  // The length comes from SysStringLen, so embedded nulls are kept.
  std::wstring out = value.bstrVal != nullptr ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : L"";
  VariantClear(&value);
  return out;
}

// Each setter leaves result untouched when the caller passed no VARIANT for a result; any BSTR set
// here belongs to the caller.
void setString(VARIANT* result, const std::wstring& text) {
  if (result == nullptr) return;
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void setLong(VARIANT* result, long value) {
  if (result == nullptr) return;
  result->vt = VT_I4;
  result->lVal = value;
}

void setBool(VARIANT* result, bool value) {
  if (result == nullptr) return;
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The file version of this DLL: major and minor in the high word, build
// and revision in the low one.
bool ownVersion(DWORD& high, DWORD& low) {
  // Reads the version resource of the file module() was loaded from; any failed step, including a
  // file with no version resource, returns false and leaves high and low unchanged.
  wchar_t path[MAX_PATH];
  if (GetModuleFileNameW(module(), path, MAX_PATH) == 0) return false;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // "\\" is the root block, which holds the VS_FIXEDFILEINFO.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
    return false;
  }
  high = info->dwFileVersionMS;
  low = info->dwFileVersionLS;
  return true;
}

std::wstring versionText() {
  DWORD high = 0, low = 0;
  if (!ownVersion(high, low)) return L"?";
  return number(HIWORD(high)) + L"." + number(LOWORD(high)) + L"." + number(HIWORD(low)) + L"." +
         number(LOWORD(low));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the switch, so it is null during WM_NCCREATE and for any message after
  // InPlaceDeactivate clears the slot.
  auto* player = reinterpret_cast<Player*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // lpCreateParams is the Player passed as the last argument of CreateWindowExW in
      // activateInPlace; storing it here makes it reachable for every later message.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (player != nullptr) player->paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // paint fills the whole client area, so skipping the erase avoids drawing the background
      // twice.
      return 1;
    case kFireMessage:
      if (player != nullptr) player->fireScriptedCommands();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool registerWindowClass() {
  WNDCLASSW wc{};
  // A class already registered for this module is reused, so repeated activations register it
  // once.
  if (GetClassInfoW(module(), kWindowClass, &wc)) return true;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = module();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kWindowClass;
  return RegisterClassW(&wc) != 0;
}

}  // namespace

void unregisterWindowClass() { UnregisterClassW(kWindowClass, module()); }

namespace {

// Splits the FSCommand variable into name and argument pairs at each ';', then at the first '='.
// For example, "a=1;b;;c=x=y" gives (a,1), (b,"") and (c,x=y); empty items are skipped.
std::vector<std::pair<std::wstring, std::wstring>> scriptedCommands() {
  std::vector<std::pair<std::wstring, std::wstring>> commands;
  const std::wstring script = environment(kFSCommandVariable);
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t end = script.find(L';', at);
    if (end == std::wstring::npos) end = script.size();
    const std::wstring item = script.substr(at, end - at);
    const std::size_t equals = item.find(L'=');
    if (!item.empty()) {
      commands.emplace_back(item.substr(0, equals),
                            equals == std::wstring::npos ? std::wstring() : item.substr(equals + 1));
    }
    // For the last item end is size(), so at moves past the end and the loop stops; a trailing ';'
    // adds nothing.
    at = end + 1;
  }
  return commands;
}

}  // namespace

// --- The connection point for FSCommand -------------------------------------------

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** object) {
  // Only IUnknown and IConnectionPoint are answered; the out pointer is nulled first, so a refusal
  // leaves it null.
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IConnectionPoint*>(this);
  return S_OK;
}
// Counts go to the owning player, so a held connection point keeps the player alive and is never
// freed on its own.
ULONG ConnectionPoint::AddRef() { return static_cast<IDispatch&>(owner_).AddRef(); }
ULONG ConnectionPoint::Release() { return static_cast<IDispatch&>(owner_).Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = flash::kPlayerEventsId;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = &owner_;
  // The container is the owner, so the reference is taken on it.
  owner_.AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  *cookie = 0;
  IDispatch* dispatch = nullptr;
  // The sink is asked for the events interface first and plain IDispatch second. Either gives one
  // reference, which the slot holds until Unadvise or releaseAll.
  if (FAILED(sink->QueryInterface(flash::kPlayerEventsId, reinterpret_cast<void**>(&dispatch))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
    record(L"Advise refused");
    return CONNECT_E_CANNOTCONNECT;
  }
  for (int i = 0; i < kMostSinks; ++i) {
    if (sinks_[i] != nullptr) continue;
    sinks_[i] = dispatch;
    *cookie = static_cast<DWORD>(i + 1);
    record(L"Advise");
    return S_OK;
  }
  // Every one of the kMostSinks slots is taken, so the reference just obtained is given back.
  dispatch->Release();
  return CONNECT_E_ADVISELIMIT;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  // Rejects cookie 0, cookies past kMostSinks and already emptied slots, so a repeated Unadvise
  // fails instead of releasing twice.
  if (cookie == 0 || cookie > static_cast<DWORD>(kMostSinks) || sinks_[cookie - 1] == nullptr) {
    return CONNECT_E_NOCONNECTION;
  }
  record(L"Unadvise");
  // The slot is cleared before Release, so a sink that re-enters during its release sees no
  // connection.
  IDispatch* sink = std::exchange(sinks_[cookie - 1], nullptr);
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections != nullptr) *connections = nullptr;
  return E_NOTIMPL;
}

void ConnectionPoint::fire(const std::wstring& command, const std::wstring& args) {
  // Read on each fire, so a test can change the variable while the control lives. With "1" each
  // sink is asked for the FSCommand id; otherwise the fixed id is used.
  const bool byName = environment(kFireByNameVariable) == L"1";
  record(L"FSCommand " + command + L" " + args);
  for (IDispatch* sink : sinks_) {
    if (sink == nullptr) continue;
    DISPID id = flash::kFSCommandDispId;
    if (byName) {
      LPOLESTR names[1] = {const_cast<LPOLESTR>(L"FSCommand")};
      // A sink that doesn't know the name is skipped and recorded; the other sinks still receive
      // the command.
      if (FAILED(sink->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        record(L"FSCommand unknown to the sink");
        continue;
      }
    }
    VARIANT values[2];
    values[0].vt = VT_BSTR;  // last argument first
    values[0].bstrVal = SysAllocStringLen(args.data(), static_cast<UINT>(args.size()));
    values[1].vt = VT_BSTR;
    values[1].bstrVal = SysAllocStringLen(command.data(), static_cast<UINT>(command.size()));
    // Two positional arguments and no named ones; the sink receives (command, args). No result or
    // exception is requested, and the Invoke outcome is ignored.
    DISPPARAMS params{values, nullptr, 2, 0};
    // The extra reference keeps the sink alive if its handler unadvises during the call.
    sink->AddRef();
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
    // Clearing frees both BSTRs allocated above.
    VariantClear(&values[0]);
    VariantClear(&values[1]);
  }
}

void ConnectionPoint::releaseAll() {
  for (IDispatch*& sink : sinks_) {
    // Each slot is nulled before its Release, in the same order as Unadvise.
    if (sink != nullptr) std::exchange(sink, nullptr)->Release();
  }
}

// --- Life --------------------------------------------------------------------------------

Player::Player() : connectionPoint_(*this) {
  // liveObjects is what DllCanUnloadNow checks, so each player keeps the DLL loaded until it is
  // destroyed.
  ++liveObjects();
  // The player starts with no movie information, so paint draws the caption only until Movie is
  // set.
  resetMovieInformation(movie_.info);
}

Player::~Player() {
  // Tears down the window and the in-place site first, then drops the sinks and the client site,
  // and only then lets the DLL unload.
  InPlaceDeactivate();
  connectionPoint_.releaseAll();
  if (clientSite_ != nullptr) clientSite_->Release();
  --liveObjects();
}

HRESULT Player::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // IUnknown, IDispatch and the player interface all return the IDispatch base, so IUnknown
  // identity comparisons see one pointer.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, flash::kPlayerInterfaceId)) {
    *object = static_cast<IDispatch*>(this);
  } else if (IsEqualIID(iid, IID_IOleObject)) {
    *object = static_cast<IOleObject*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject)) {
    *object = static_cast<IOleInPlaceObject*>(this);
  } else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) {
    *object = static_cast<IOleInPlaceActiveObject*>(this);
  } else if (IsEqualIID(iid, IID_IConnectionPointContainer)) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit)) {
    *object = static_cast<IPersistStreamInit*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG Player::AddRef() { return ++references_; }

ULONG Player::Release() {
  const ULONG left = --references_;
  // The last Release deletes the player, and with it the embedded connection point.
  if (left == 0) delete this;
  return left;
}

// --- IDispatch ---------------------------------------------------------------------------

HRESULT Player::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Player::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT Player::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const Member& m : kMembers) {
      // Only names[0], the member name, is looked up; any further names stay DISPID_UNKNOWN and
      // make the call return DISP_E_UNKNOWNNAME.
      if (i == 0 && names[i] != nullptr && lstrcmpiW(names[i], m.name) == 0) ids[i] = m.id;
    }
    if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT Player::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT*) {
  // Initialised first, so every failing path leaves an empty result.
  if (result != nullptr) VariantInit(result);
  HRESULT outcome = DISP_E_MEMBERNOTFOUND;
  // A put wins over every other flag and takes exactly one argument, rgvarg[0].
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    outcome = putProperty(id, params->rgvarg[0]);
  } else if (id == kSetVariableDispId || id == kPlayDispId || id == kStopPlayDispId ||
             id == kFlashVersionDispId) {
    // The four method ids are called whatever the flags are, so a property get of Play also plays.
    outcome = callMethod(id, params, result);
  } else if ((flags & DISPATCH_PROPERTYGET) != 0) {
    // Property ids are read only when the get flag is set; any other flag leaves
    // DISP_E_MEMBERNOTFOUND.
    outcome = getProperty(id, result);
  }
  // A call asked to fail was still received (and recorded); it raises.
  if (SUCCEEDED(outcome) && shouldFail(memberName(id))) {
    // The call has already had its effect; only the caller's view changes: the result is cleared
    // and EXCEPINFO reports E_FAIL.
    record(std::wstring(memberName(id)) + L" raised");
    if (result != nullptr) VariantClear(result);
    if (exception != nullptr) {
      *exception = EXCEPINFO{};
      exception->scode = E_FAIL;
      exception->bstrSource = SysAllocString(L"stand-in player");
    }
    return DISP_E_EXCEPTION;
  }
  return outcome;
}

HRESULT Player::putProperty(DISPID id, const VARIANT& value) {
  // Accepts whatever VARIANT type the host sends. Only ScaleMode and Menu reject values that can't
  // be converted; WMode and Movie take their text form.
  VARIANT converted;
  VariantInit(&converted);
  switch (id) {
    case flash::kScaleModeDispId:
      if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_I4))) return DISP_E_TYPEMISMATCH;
      scaleMode_ = converted.lVal;
      record(L"ScaleMode=" + number(scaleMode_));
      return S_OK;
    case flash::kMenuDispId:
      if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_BOOL))) {
        return DISP_E_TYPEMISMATCH;
      }
      // Any non-zero VARIANT_BOOL counts as true.
      menu_ = converted.boolVal != VARIANT_FALSE;
      record(menu_ ? L"Menu=true" : L"Menu=false");
      return S_OK;
    case flash::kWModeDispId:
      wmode_ = stringOf(value);
      record(L"WMode=" + wmode_);
      return S_OK;
    case flash::kMovieDispId:
      setMovie(stringOf(value));
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT Player::getProperty(DISPID id, VARIANT* result) {
  // Every read is recorded, including reads of members that have no property.
  record(std::wstring(L"get ") + memberName(id));
  switch (id) {
    case flash::kScaleModeDispId:
      setLong(result, scaleMode_);
      return S_OK;
    case flash::kMenuDispId:
      setBool(result, menu_);
      return S_OK;
    case flash::kWModeDispId:
      setString(result, wmode_);
      return S_OK;
    case flash::kMovieDispId:
      // Movie reads back the text that was last put.
      setString(result, moviePath_);
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT Player::callMethod(DISPID id, DISPPARAMS* params, VARIANT* result) {
  switch (id) {
    case kSetVariableDispId:
      // SetVariable needs exactly two arguments, name then value, and only records them.
      if (params == nullptr || params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      record(L"SetVariable " + stringArgument(params, 0) + L"=" + stringArgument(params, 1));
      return S_OK;
    case kPlayDispId:
      record(L"Play");
      // Set before posting, because fireScriptedCommands checks it when the message arrives.
      playing_ = true;
      // The movie's commands come from its timeline, after the call.
      if (window_ != nullptr) {
        PostMessageW(window_, kFireMessage, 0, 0);
      } else {
        fireScriptedCommands();
      }
      return S_OK;
    case kStopPlayDispId:
      record(L"StopPlay");
      playing_ = false;
      return S_OK;
    case kFlashVersionDispId: {
      record(L"FlashVersion");
      const std::wstring answer = environment(kFlashVersionVariable);
      if (!answer.empty()) {
        // The variable's text is parsed as base 10; text that isn't a number gives 0.
        setLong(result, std::wcstol(answer.c_str(), nullptr, 10));
        return S_OK;
      }
      DWORD high = 0, low = 0;
      if (!ownVersion(high, low)) return E_FAIL;
      // Without the variable, the answer is the DLL's major and minor version in one number; for
      // example, version 10.1 gives 0x000A0001, which is 655361.
      setLong(result, static_cast<long>(high));
      return S_OK;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

void Player::setMovie(const std::wstring& path) {
  moviePath_ = path;
  record(L"Movie=" + path);
  // loadMovie's result replaces the previous movie's commands and information.
  movie_ = loadMovie(path);
  // Repaints so the new background and frame show.
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
}

void Player::fireScriptedCommands() {
  // Nothing fires unless the last call was Play; a message still posted after StopPlay is ignored.
  if (!playing_) return;
  AddRef();  // a handler may let the control go
  // Environment commands fire first, then the movie's; each one goes to every sink.
  for (const auto& command : scriptedCommands()) connectionPoint_.fire(command.first, command.second);
  // A copy, because a handler that sets Movie replaces movie_ while the loop runs.
  const auto fromMovie = movie_.commands;
  for (const auto& command : fromMovie) connectionPoint_.fire(command.first, command.second);
  Release();
}

// --- IOleObject -------------------------------------------------------------------------

HRESULT Player::SetClientSite(IOleClientSite* site) {
  record(site != nullptr ? L"SetClientSite" : L"SetClientSite(null)");
  // The new site gets its reference before the old one is released, so passing the same site again
  // keeps it alive.
  if (site != nullptr) site->AddRef();
  if (clientSite_ != nullptr) clientSite_->Release();
  clientSite_ = site;
  return S_OK;
}

HRESULT Player::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = clientSite_;
  // The caller gets its own reference.
  if (clientSite_ != nullptr) clientSite_->AddRef();
  return S_OK;
}

HRESULT Player::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT Player::Close(DWORD) {
  record(L"Close");
  // Close only leaves in-place state; the client site stays held.
  InPlaceDeactivate();
  return S_OK;
}

HRESULT Player::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT Player::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}
HRESULT Player::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT Player::GetClipboardData(DWORD, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

HRESULT Player::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) {
  record(L"DoVerb " + number(verb));
  // INPLACEACTIVATE and SHOW both create the window; SHOW also shows it and tells the client site.
  switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
      return activateInPlace(site);
    case OLEIVERB_SHOW: {
      const HRESULT result = activateInPlace(site);
      if (FAILED(result)) return result;
      ShowWindow(window_, SW_SHOW);
      if (clientSite_ != nullptr) clientSite_->ShowObject();
      return S_OK;
    }
    case OLEIVERB_HIDE:
      // HIDE keeps the window and the in-place state and only leaves UI activity.
      UIDeactivate();
      if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
      return S_OK;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_UIACTIVATE: {
      const HRESULT result = activateInPlace(site);
      if (FAILED(result)) return result;
      return activateUI();
    }
    default:
      // OLEOBJ_S_INVALIDVERB is a success code.
      return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT Player::activateInPlace(IOleClientSite* site) {
  // If the window already exists, a second verb neither queries the site again nor creates a
  // second window.
  if (window_ != nullptr) return S_OK;
  // The site passed to DoVerb wins; without one, the site from SetClientSite is used.
  if (site == nullptr) site = clientSite_;
  if (site == nullptr) return E_UNEXPECTED;
  IOleInPlaceSite* inPlace = nullptr;
  if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) return E_NOINTERFACE;
  // Only S_OK allows activation; S_FALSE is refused like an error.
  if (inPlace->CanInPlaceActivate() != S_OK) {
    inPlace->Release();
    return E_FAIL;
  }
  // inPlaceSite_ takes the reference from QueryInterface and is set before any later failure, so
  // InPlaceDeactivate can undo OnInPlaceActivate.
  inPlaceSite_ = inPlace;
  inPlaceSite_->OnInPlaceActivate();
  HWND parent = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  if (FAILED(inPlaceSite_->GetWindow(&parent)) ||
      FAILED(inPlaceSite_->GetWindowContext(&frame_, &document, &position, &clip, &info)) ||
      !registerWindowClass()) {
    InPlaceDeactivate();
    return E_FAIL;
  }
  // frame_ keeps its referenced frame window; the document window is released right away because
  // only the frame is used.
  if (document != nullptr) document->Release();
  // Creates a child of the site's window at the site's position rectangle, with this as the create
  // parameter that windowProc stores.
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, position.left,
                            position.top, position.right - position.left, position.bottom - position.top, parent,
                            nullptr, module(), this);
  if (window_ == nullptr) {
    InPlaceDeactivate();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT Player::activateUI() {
  // UI activation requires in-place activation first.
  if (inPlaceSite_ == nullptr) return E_UNEXPECTED;
  // OnUIActivate and SetActiveObject run once per activation, while focus is set on every call.
  if (!uiActive_) {
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    if (frame_ != nullptr) frame_->SetActiveObject(this, L"stand-in player");
  }
  SetFocus(window_);
  return S_OK;
}

HRESULT Player::EnumVerbs(IEnumOLEVERB** verbs) {
  if (verbs != nullptr) *verbs = nullptr;
  return E_NOTIMPL;
}
HRESULT Player::Update() { return S_OK; }
HRESULT Player::IsUpToDate() { return S_OK; }
HRESULT Player::GetUserClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = flash::kPlayerClassId;
  return S_OK;
}
HRESULT Player::GetUserType(DWORD, LPOLESTR* type) {
  if (type != nullptr) *type = nullptr;
  // OLE_S_USEREG asks the caller to take the user type from the registry.
  return OLE_S_USEREG;
}

HRESULT Player::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  // Only the content aspect has an extent; extent_ is stored and returned as given.
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  extent_ = *size;
  record(L"SetExtent " + number(size->cx) + L"x" + number(size->cy));
  return S_OK;
}

HRESULT Player::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *size = extent_;
  return S_OK;
}

HRESULT Player::Advise(IAdviseSink*, DWORD* connection) {
  if (connection != nullptr) *connection = 0;
  // No view or data advise sinks are kept.
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT Player::Unadvise(DWORD) { return OLE_E_NOCONNECTION; }
HRESULT Player::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise != nullptr) *advise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT Player::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
            OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
  return S_OK;
}

HRESULT Player::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- In place -----------------------------------------------------------------------------

HRESULT Player::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // Returns E_FAIL with a null handle before activation or after deactivation.
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT Player::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT Player::InPlaceDeactivate() {
  // There is nothing to undo without a site, which makes repeated calls and the destructor's call
  // harmless.
  if (inPlaceSite_ == nullptr) return S_OK;
  record(L"InPlaceDeactivate");
  // UI state is left first, while inPlaceSite_ is still set to receive OnUIDeactivate.
  UIDeactivate();
  if (window_ != nullptr) {
    // The window's player pointer is cleared before DestroyWindow, so messages sent during
    // destruction don't reach the player.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
  // inPlaceSite_ is nulled before the site is told, so a re-entrant InPlaceDeactivate returns at
  // the first check.
  IOleInPlaceSite* site = std::exchange(inPlaceSite_, nullptr);
  site->OnInPlaceDeactivate();
  site->Release();
  if (frame_ != nullptr) std::exchange(frame_, nullptr)->Release();
  return S_OK;
}

HRESULT Player::UIDeactivate() {
  if (!uiActive_) return S_OK;
  uiActive_ = false;
  // The frame drops this object as its active object.
  if (frame_ != nullptr) frame_->SetActiveObject(nullptr, nullptr);
  if (inPlaceSite_ != nullptr) inPlaceSite_->OnUIDeactivate(FALSE);
  return S_OK;
}

HRESULT Player::SetObjectRects(LPCRECT position, LPCRECT) {
  if (position == nullptr) return E_POINTER;
  record(L"SetObjectRects " + number(position->left) + L"," + number(position->top) + L"," +
         number(position->right) + L"," + number(position->bottom));
  // Only the position rectangle is used; the clip rectangle is ignored.
  if (window_ != nullptr) {
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  }
  return S_OK;
}

HRESULT Player::ReactivateAndUndo() { return E_NOTIMPL; }

HRESULT Player::TranslateAccelerator(LPMSG message) {
  if (message == nullptr) return E_POINTER;
  record(L"TranslateAccelerator " + number(static_cast<long>(message->message)) + L" " +
         number(static_cast<long>(message->wParam)));
  // S_FALSE means the message isn't handled here, so the host goes on processing it.
  return S_FALSE;
}

HRESULT Player::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT Player::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT Player::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT Player::EnableModeless(BOOL) { return S_OK; }

// --- Connection points and persistence ------------------------------------------------------

HRESULT Player::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points != nullptr) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT Player::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  // Only the player events interface has a connection point.
  if (!IsEqualIID(iid, flash::kPlayerEventsId)) return CONNECT_E_NOCONNECTION;
  *point = &connectionPoint_;
  // An AddRef on the player is also the connection point's AddRef, since its counts are forwarded.
  AddRef();
  return S_OK;
}

HRESULT Player::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = flash::kPlayerClassId;
  return S_OK;
}
// No state is persisted: the object is never dirty, Load and Save take the stream without reading
// or writing it, and the maximum size is 0.
HRESULT Player::IsDirty() { return S_FALSE; }
HRESULT Player::Load(LPSTREAM) { return S_OK; }
HRESULT Player::Save(LPSTREAM, BOOL) { return S_OK; }
HRESULT Player::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}
HRESULT Player::InitNew() {
  record(L"InitNew");
  return S_OK;
}

// --- Painting ------------------------------------------------------------------------------

// The movie's background over the whole window, its frame (the movie's
// rectangle, scaled to fit as the default scale mode shows it) in a
// contrasting line, and the stand-in's name, version and the movie's size
// in its top left corner.
void Player::paint(HDC dc) {
  RECT client;
  // window_ is set whenever paint runs, because only windowProc calls it, through the player
  // stored in the window.
  GetClientRect(window_, &client);
  const SwfMovieInfo& info = movie_.info;
  const COLORREF background = RGB(info.backgroundRed, info.backgroundGreen, info.backgroundBlue);
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  // Weighted brightness with weights 3, 6 and 1, so the range is 0 to 2550 and 1275 is its middle.
  // For example, white 255,255,255 gives 2550 and black ink, while dark blue 0,0,128 gives 128 and
  // white ink.
  const int light = info.backgroundRed * 3 + info.backgroundGreen * 6 + info.backgroundBlue;
  const COLORREF ink = light > 1275 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  const long width = client.right - client.left, height = client.bottom - client.top;
  // Caption area used when no movie frame is drawn: 20 pixels tall and 8 pixels in from the sides.
  RECT text{client.left + 8, client.top + 6, client.right - 8, client.top + 26};
  std::wstring caption = L"Stand-in player " + versionText();
  // The frame needs a movie that was read, a non-zero movie size and a non-empty window, which
  // also keeps the divisions below from dividing by zero.
  if (movie_.read && info.movieWidth > 0 && info.movieHeight > 0 && width > 0 && height > 0) {
    // Fits to the width first, then to the height, with 64-bit products so the multiplication
    // can't overflow. For example, an 800x600 window and a 550x400 movie give 800x581 at top 9. A
    // 400x400 movie would need height 800, which is too tall, so it becomes 600x600 at left 100.
    long w = width, h = static_cast<long>(static_cast<long long>(width) * info.movieHeight / info.movieWidth);
    if (h > height) {
      h = height;
      w = static_cast<long>(static_cast<long long>(height) * info.movieWidth / info.movieHeight);
    }
    // Centred in the client rectangle, which starts at 0,0.
    RECT frame{(width - w) / 2, (height - h) / 2, (width - w) / 2 + w, (height - h) / 2 + h};
    text = RECT{frame.left + 8, frame.top + 6, frame.right - 8, frame.top + 26};
    caption += L", movie " + number(info.movieWidth) + L" x " + number(info.movieHeight);
    HBRUSH line = CreateSolidBrush(ink);
    // Two nested one-pixel rectangles make a two-pixel line inside the frame.
    for (int i = 0; i < 2; ++i) {
      FrameRect(dc, &frame, line);
      InflateRect(&frame, -1, -1);
    }
    DeleteObject(line);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  // The previous font is restored before EndPaint, so the DC is left as it was found.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // DT_NOPREFIX keeps '&' in the caption literal; a long caption ends in an ellipsis.
  DrawTextW(dc, caption.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

}  // namespace standin
