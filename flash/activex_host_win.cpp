/*
 * Hosts one ActiveX control per AxControl. instantiate makes it with CoCreateInstance, takes
 * IOleObject and IDispatch, and creates an AxSite. initialize then sets the client site and fresh
 * state in the order the control's misc status asks for, and activate attaches the site and
 * activates the control in place. Every property and method call goes through a single invoke that
 * builds DISPPARAMS and turns EXCEPINFO into an HRESULT. Events arrive at the site's sink, advised
 * on the control's connection point, and are forwarded to the handler held by the site. destroy
 * undoes these steps in reverse and may run after any partial failure. The sites also form a
 * process-wide list, which translateAcceleratorOfControls walks to route keyboard messages to the
 * right control.
 */
#include "flash/activex_host.h"

#include <cstring>
#include <utility>

#include "flash/activex_site.h"
#include "flash/ole_api.h"

namespace flash {

namespace {

// Bounds the stack array in the list-taking invoke; a call with more arguments fails with
// E_INVALIDARG.
constexpr UINT kMostArguments = 8;

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Frees what a failed Invoke may have put into its EXCEPINFO and gives the
// failure the control named, if it named one.
HRESULT takeException(HRESULT result, EXCEPINFO& exception) {
  // The EXCEPINFO is zeroed before Invoke, so fields the control left unset are null, which
  // SysFreeString ignores.
  if (const OleApi* api = oleApi()) {
    api->SysFreeString(exception.bstrSource);
    api->SysFreeString(exception.bstrDescription);
    api->SysFreeString(exception.bstrHelpFile);
  }
  // Only DISP_E_EXCEPTION carries the control's own code. With scode E_ACCESSDENIED, that code is
  // returned; with scode 0, DISP_E_EXCEPTION stays.
  if (result != DISP_E_EXCEPTION) return result;
  if (FAILED(exception.scode)) return exception.scode;
  return result;
}

// The source interfaces of a coclass, from its type information: the one
// whose interface id is `events`.
core::ComPtr<ITypeInfo> sourceTypeInfo(ITypeInfo& coclass, const IID& events) {
  TYPEATTR* attributes = nullptr;
  if (FAILED(coclass.GetTypeAttr(&attributes)) || attributes == nullptr) return {};
  // The count is copied before ReleaseTypeAttr, after which the attributes must not be read.
  const WORD count = attributes->cImplTypes;
  coclass.ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < count; ++i) {
    INT flags = 0;
    HREFTYPE reference = 0;
    core::ComPtr<ITypeInfo> candidate;
    // Only event (source) interfaces are candidates; an entry whose type information cannot be
    // read is skipped rather than ending the search.
    if (FAILED(coclass.GetImplTypeFlags(i, &flags)) || (flags & IMPLTYPEFLAG_FSOURCE) == 0) continue;
    if (FAILED(coclass.GetRefTypeOfImplType(i, &reference))) continue;
    if (FAILED(coclass.GetRefTypeInfo(reference, candidate.put())) || !candidate) continue;
    TYPEATTR* candidateAttributes = nullptr;
    if (FAILED(candidate->GetTypeAttr(&candidateAttributes)) || candidateAttributes == nullptr) continue;
    const bool match = IsEqualIID(candidateAttributes->guid, events);
    candidate->ReleaseTypeAttr(candidateAttributes);
    if (match) return candidate;
  }
  return {};
}

}  // namespace

// --- Creation -------------------------------------------------------------------

HRESULT AxControl::makeSite() {
  site_ = AxSite::make();
  return site_ != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT AxControl::instantiate(const CLSID& clsid) {
  HRESULT result = oleInitializeOnce();
  if (FAILED(result)) return result;
  // In-process servers only. A success that returns no pointer is still turned into E_NOINTERFACE.
  result = oleApi()->CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unknown_.putVoid());
  if (SUCCEEDED(result) && !unknown_) result = E_NOINTERFACE;
  if (FAILED(result)) return result;
  // Either pointer may stay null; create rejects a missing IOleObject, and invoke checks dispatch_
  // on each call.
  oleObject_ = unknown_.as<IOleObject>(IID_IOleObject);
  dispatch_ = unknown_.as<IDispatch>(IID_IDispatch);
  return makeSite();
}

// OLE's order: the client site first when the control asks for it, then
// its persistent state (a fresh one), then the site for the others.
HRESULT AxControl::initialize(DWORD miscStatus) {
  // A control reporting OLEMISC_SETCLIENTSITEFIRST gets its site before InitNew; when
  // GetMiscStatus failed, the status is 0 and the site comes after.
  const bool siteFirst = (miscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0;
  if (siteFirst) {
    const HRESULT result = oleObject_->SetClientSite(site_->clientSite());
    if (FAILED(result)) return result;
    // Recorded so that destroy clears the client site only on a control that received one.
    clientSiteSet_ = true;
  }
  if (auto persist = unknown_.as<IPersistStreamInit>(IID_IPersistStreamInit)) {
    const HRESULT result = persist->InitNew();
    // A control that was already initialised says so; that is no failure.
    if (FAILED(result) && result != E_UNEXPECTED) return result;
  }
  if (!siteFirst) {
    const HRESULT result = oleObject_->SetClientSite(site_->clientSite());
    if (FAILED(result)) return result;
    clientSiteSet_ = true;
  }
  oleObject_->SetHostNames(L"", nullptr);
  return S_OK;
}

HRESULT AxControl::setExtent(const RECT& bounds) {
  // The size, not the position, is converted: bounds {10, 10, 210, 110} give a 200 × 100 pixel
  // extent in HIMETRIC.
  SIZEL extent = pixelsToHimetric(SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top});
  return oleObject_->SetExtent(DVASPECT_CONTENT, &extent);
}

HRESULT AxControl::activate(HWND parent, const RECT& bounds) {
  site_->attach(unknown_.get(), parent, bounds);
  // Set before DoVerb, so a failed activation still gets InPlaceDeactivate from the destroy that
  // create runs.
  placed_ = true;
  // A control may refuse a size (it keeps its own): not a failure.
  setExtent(bounds);
  RECT position = bounds;
  // DoVerb takes a non-const rectangle, hence the copy.
  return oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_->clientSite(), 0, parent, &position);
}

HRESULT AxControl::create(const CLSID& clsid, HWND parent, const RECT& bounds) {
  // One control per host: a second create fails without touching the first.
  if (created()) return E_UNEXPECTED;
  if (parent == nullptr) return E_INVALIDARG;
  HRESULT result = instantiate(clsid);
  if (SUCCEEDED(result) && !oleObject_) result = E_NOINTERFACE;
  DWORD miscStatus = 0;
  if (SUCCEEDED(result)) oleObject_->GetMiscStatus(DVASPECT_CONTENT, &miscStatus);
  if (SUCCEEDED(result)) result = initialize(miscStatus);
  if (SUCCEEDED(result)) result = activate(parent, bounds);
  // Releases whatever the failed steps left, so a failed create leaves the host empty and
  // reusable.
  if (FAILED(result)) destroy();
  return result;
}

HRESULT AxControl::createUnplaced(const CLSID& clsid) {
  if (created()) return E_UNEXPECTED;
  HRESULT result = instantiate(clsid);
  if (SUCCEEDED(result)) {
    if (auto persist = unknown_.as<IPersistStreamInit>(IID_IPersistStreamInit)) {
      const HRESULT initialized = persist->InitNew();
      if (FAILED(initialized) && initialized != E_UNEXPECTED) result = initialized;
    }
  }
  // The site is attached with no parent and an empty rectangle; placed_ stays false, so doVerb and
  // setBounds answer E_UNEXPECTED.
  if (SUCCEEDED(result)) site_->attach(unknown_.get(), nullptr, RECT{});
  if (FAILED(result)) destroy();
  return result;
}

// --- Placement ------------------------------------------------------------------

HRESULT AxControl::doVerb(LONG verb) {
  if (!placed_ || !oleObject_) return E_UNEXPECTED;
  // The verb uses the parent and bounds the site remembers from activation or the last setBounds.
  RECT position = site_->bounds();
  return oleObject_->DoVerb(verb, nullptr, site_->clientSite(), 0, site_->parent(), &position);
}

const RECT& AxControl::bounds() const {
  // A static empty rectangle keeps the returned reference valid when there is no site.
  static const RECT none{};
  return site_ != nullptr ? site_->bounds() : none;
}

HRESULT AxControl::setBounds(const RECT& bounds) {
  if (!placed_ || !oleObject_) return E_UNEXPECTED;
  const RECT old = site_->bounds();
  site_->setBounds(bounds);
  // Moving {0, 0, 100, 50} to {10, 10, 110, 60} keeps 100 × 50, so SetExtent is skipped and only
  // SetObjectRects runs.
  const bool resized =
      old.right - old.left != bounds.right - bounds.left || old.bottom - old.top != bounds.bottom - bounds.top;
  if (resized) setExtent(bounds);
  // A control that is not active in place only has its bounds stored; the next DoVerb passes them
  // on.
  if (!site_->inPlaceActive() || sameRect(old, bounds)) return S_OK;
  auto inPlace = unknown_.as<IOleInPlaceObject>(IID_IOleInPlaceObject);
  if (!inPlace) return E_NOINTERFACE;
  // The same rectangle serves as position and clip.
  return inPlace->SetObjectRects(&bounds, &bounds);
}

HRESULT AxControl::focus() {
  HRESULT result = doVerb(OLEIVERB_UIACTIVATE);
  if (FAILED(result)) return result;
  // Focus is set only when the activated control has a window of its own.
  if (HWND own = window()) SetFocus(own);
  return result;
}

HWND AxControl::window() const { return site_ != nullptr ? site_->controlWindow() : nullptr; }

// --- IDispatch ----------------------------------------------------------------------

HRESULT AxControl::invoke(DISPID id, WORD flags, VARIANT* args, UINT count, bool namedPut, AxValue* result) {
  if (!dispatch_) return E_NOINTERFACE;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = count > 0 ? args : nullptr;
  params.cArgs = count;
  if (namedPut) {
    // A property put needs the named argument DISPID_PROPERTYPUT; putId lives on this frame until
    // Invoke returns.
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception;
  std::memset(&exception, 0, sizeof exception);
  UINT badArgument = 0;
  AxValue out;
  // A property put has no result to give.
  VARIANT* outSlot = (flags & DISPATCH_PROPERTYPUT) != 0 ? nullptr : &out.get();
  const HRESULT hr =
      dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, outSlot, &exception, &badArgument);
  if (FAILED(hr)) return takeException(hr, exception);
  // The result is handed over only on success; otherwise `out` clears whatever Invoke left in it.
  if (result != nullptr) *result = std::move(out);
  return hr;
}

// DISPPARAMS lists the arguments last to first; the values are lent, not
// copied (Invoke does not change arguments passed by value).
HRESULT AxControl::invoke(DISPID id, WORD flags, std::initializer_list<AxValue> args, AxValue* result) {
  if (args.size() > kMostArguments) return E_INVALIDARG;
  VARIANT reversed[kMostArguments];
  const UINT count = static_cast<UINT>(args.size());
  UINT i = count;
  // Arguments (a, b, c) become reversed = [c, b, a]. These are shallow copies that are never
  // cleared here, because the AxValues still own them.
  for (const AxValue& arg : args) reversed[--i] = arg.get();
  return invoke(id, flags, reversed, count, false, result);
}

HRESULT AxControl::putProperty(DISPID id, const AxValue& value) {
  // A shallow copy as well; `value` keeps ownership and clears it.
  VARIANT argument = value.get();
  return invoke(id, DISPATCH_PROPERTYPUT, &argument, 1, true, nullptr);
}

HRESULT AxControl::getProperty(DISPID id, AxValue& value) {
  return invoke(id, DISPATCH_PROPERTYGET, nullptr, 0, false, &value);
}

HRESULT AxControl::call(DISPID id, std::initializer_list<AxValue> args, AxValue* result) {
  return invoke(id, DISPATCH_METHOD, args, result);
}

HRESULT AxControl::call(const wchar_t* method, std::initializer_list<AxValue> args, AxValue* result) {
  DISPID id = DISPID_UNKNOWN;
  const HRESULT found = dispIdOf(method, id);
  if (FAILED(found)) return found;
  return call(id, args, result);
}

HRESULT AxControl::dispIdOf(const wchar_t* name, DISPID& id) const {
  if (!dispatch_) return E_NOINTERFACE;
  if (name == nullptr) return E_POINTER;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  return dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

HRESULT AxControl::eventDispIdOf(const IID& events, const wchar_t* name, DISPID& id) const {
  if (!unknown_) return E_UNEXPECTED;
  if (name == nullptr) return E_POINTER;
  auto classInfo = unknown_.as<IProvideClassInfo>(IID_IProvideClassInfo);
  if (!classInfo) return E_NOINTERFACE;
  core::ComPtr<ITypeInfo> coclass;
  HRESULT result = classInfo->GetClassInfo(coclass.put());
  // A success that returns no type information is reported as E_NOINTERFACE.
  if (FAILED(result) || !coclass) return FAILED(result) ? result : E_NOINTERFACE;
  core::ComPtr<ITypeInfo> source = sourceTypeInfo(*coclass.get(), events);
  // No source interface of the coclass has the id `events`.
  if (!source) return TYPE_E_ELEMENTNOTFOUND;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  return source->GetIDsOfNames(names, 1, &id);
}

// --- Events ------------------------------------------------------------------------------

HRESULT AxControl::connectEvents(const IID& events, AxEventHandler& handler) {
  if (!created()) return E_UNEXPECTED;
  // Drops any earlier connection, so at most one advise is held.
  disconnectEvents();
  auto container = unknown_.as<IConnectionPointContainer>(IID_IConnectionPointContainer);
  if (!container) return E_NOINTERFACE;
  core::ComPtr<IConnectionPoint> point;
  HRESULT result = container->FindConnectionPoint(events, point.put());
  if (FAILED(result) || !point) return FAILED(result) ? result : E_NOINTERFACE;
  // FSCommand by its DISPID in the control's own type information when it
  // has some, else by the one the player has always used.
  DISPID fsCommand = kFSCommandDispId;
  // The default is written again because a failed lookup may have changed the id.
  if (FAILED(eventDispIdOf(events, L"FSCommand", fsCommand))) fsCommand = kFSCommandDispId;
  // The handler is set before Advise, so events raised during Advise already reach it.
  site_->setEvents(events, fsCommand, &handler);
  result = point->Advise(site_->sink(), &cookie_);
  if (FAILED(result)) {
    // After a failed Advise the site forgets the handler, and no cookie is kept.
    site_->setEvents(IID_NULL, DISPID_UNKNOWN, nullptr);
    cookie_ = 0;
    return result;
  }
  // Kept only after a successful Advise, so disconnectEvents unadvises real connections only.
  connectionPoint_ = std::move(point);
  return result;
}

void AxControl::disconnectEvents() {
  // The handler is cleared before Unadvise, so no FSCommand reaches it during tear-down.
  if (site_ != nullptr) site_->setEvents(site_->events(), site_->fsCommandId(), nullptr);
  if (connectionPoint_) connectionPoint_->Unadvise(cookie_);
  connectionPoint_.reset();
  cookie_ = 0;
}

// --- Keyboard ---------------------------------------------------------------------------

namespace {

// The object the control named active through the frame, else the control
// itself when it has the interface.
bool offerToActiveObject(AxSite& site, MSG& message) {
  // The object the site recorded as active is asked first; failing that, the control is asked for
  // the interface itself.
  auto active = core::ComPtr<IOleInPlaceActiveObject>::share(site.activeObject());
  if (!active && site.control() != nullptr) {
    site.control()->QueryInterface(IID_IOleInPlaceActiveObject, active.putVoid());
  }
  // Only S_OK means the control took the message; S_FALSE hands it back to the loop.
  return active && active->TranslateAccelerator(&message) == S_OK;
}

}  // namespace

bool AxControl::translateAccelerator(MSG& message) {
  return site_ != nullptr && unknown_ && offerToActiveObject(*site_, message);
}

bool translateAcceleratorOfControls(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || message.hwnd == nullptr) return false;
  for (AxSite* site = AxSite::first(); site != nullptr; site = site->next()) {
    HWND window = site->controlWindow();
    // The first site whose control window is the target or one of its ancestors decides, even when
    // it declines the message.
    if (window == nullptr || (window != message.hwnd && !IsChild(window, message.hwnd))) continue;
    return offerToActiveObject(*site, message);
  }
  return false;
}

long liveSiteCount() { return AxSite::liveCount(); }

// --- Tear-down ---------------------------------------------------------------------------

void AxControl::destroy() {
  // With nothing held this returns at once, which makes repeated calls and the destructor after
  // destroy harmless.
  if (!unknown_ && site_ == nullptr) return;
  disconnectEvents();
  if (placed_) {
    // Harmless when the control is not active: it has nothing to undo.
    if (auto inPlace = unknown_.as<IOleInPlaceObject>(IID_IOleInPlaceObject)) inPlace->InPlaceDeactivate();
  }
  if (oleObject_) {
    // Closed without saving before the client site is cleared.
    oleObject_->Close(OLECLOSE_NOSAVE);
    if (clientSiteSet_) oleObject_->SetClientSite(nullptr);
  }
  clientSiteSet_ = false;
  placed_ = false;
  if (site_ != nullptr) site_->detach();
  dispatch_.reset();
  oleObject_.reset();
  finalReleaseCount_ = 0;
  // The count from the last Release is stored: 0 when no other holder of the control remains.
  if (IUnknown* last = unknown_.detach()) finalReleaseCount_ = last->Release();
  // The site's reference goes last, after the control has let go of it.
  releaseSite();
}

void AxControl::releaseSite() {
  if (site_ != nullptr) site_->release();
  site_ = nullptr;
}

}  // namespace flash
