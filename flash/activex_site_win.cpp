/*
 * Implements the container side of one hosted control. Control calls come in through the part
 * objects and land on the single AxSite owner, which keeps the reference count, the attached
 * control, its bounds and the in-place state. The site parts share one identity through the
 * owner's queryInterface, while the frame and the sink answer QueryInterface themselves. The
 * frame's SetActiveObject and the site's deactivation callbacks hold or drop a reference on the
 * active object. Event Invoke calls pull the FSCommand strings out and pass them to the handler.
 * Each owner is linked into a process-wide list from construction to destruction.
 */
#include "flash/activex_site.h"

#include "flash/activex_host.h"
#include "flash/ole_api.h"

namespace flash {

namespace {

// Calls AddRef before storing the pointer, so the caller gets the one reference COM requires; the
// QueryInterface methods below return through this.
template <typename Interface>
HRESULT handOut(Interface* part, void** object) {
  part->AddRef();
  *object = part;
  return S_OK;
}

// The top-level window a child window sits in: the in-place frame's window.
HWND rootWindow(HWND window) {
  // Walks up while the window has WS_CHILD and a parent. A null window returns null, and a child
  // whose GetParent fails returns that child.
  while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) {
    HWND parent = GetParent(window);
    if (parent == nullptr) break;
    window = parent;
  }
  return window;
}

// ASCII letters compared without case; names of events are ASCII.
bool sameName(const wchar_t* a, const wchar_t* b) {
  // Uppercases ASCII lowercase on both sides and is true only if both strings end at the same
  // place; "fscommand" matches "FSCommand", and "FSCommandX" does not.
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - (L'a' - L'A'));
    if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - (L'a' - L'A'));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// A caller may pass no result VARIANT; then nothing is written, but the property still counts as
// found.
void setBool(VARIANT* result, bool value) {
  if (result == nullptr) return;
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Falls back to 96 when no screen DC is available or it reports zero. The DPI is read again on
// every conversion and never cached.
int screenPixelsPerInch(int axis) {
  HDC screen = GetDC(nullptr);
  const int perInch = screen != nullptr ? GetDeviceCaps(screen, axis) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return perInch > 0 ? perInch : 96;
}

constexpr long kHimetricPerInch = 2540;

// Rounds half away from zero: 100 px at 96 dpi is 254000, plus 48 makes 254048, divided by 96
// gives 2646. -1 px gives (-2540-48)/96 = -26.
long scale(long value, long numerator, long denominator) {
  // Rounded to the nearest unit, as OLE's own conversions do.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<long>((product >= 0 ? product + half : product - half) / denominator);
}

// The event's string argument at `index` (counted from the first declared
// argument), converted as OLE converts, or empty.
std::wstring stringArgument(const DISPPARAMS* params, UINT index) {
  // DISPPARAMS keeps arguments in reverse order. With cArgs 2, index 0 reads rgvarg[1] and index 1
  // reads rgvarg[0]; an index past the end gives an empty string.
  if (params == nullptr || index >= params->cArgs) return std::wstring();
  const VARIANT& argument = params->rgvarg[params->cArgs - 1 - index];
  const OleApi* api = oleApi();
  if (api == nullptr) return std::wstring();
  VARIANT text;
  api->VariantInit(&text);
  std::wstring out;
  // Converts into a separate VARIANT so the caller's argument is left as it is. A failed
  // conversion or a null BSTR gives an empty string, and VariantClear frees the copy either way.
  if (SUCCEEDED(api->VariantChangeType(&text, &argument, 0, VT_BSTR)) && text.bstrVal != nullptr) {
    out.assign(text.bstrVal, api->SysStringLen(text.bstrVal));
  }
  api->VariantClear(&text);
  return out;
}

}  // namespace

// Each axis uses its own DPI, so non-square pixel densities convert correctly.
SIZEL pixelsToHimetric(SIZE pixels) {
  return SIZEL{scale(pixels.cx, kHimetricPerInch, screenPixelsPerInch(LOGPIXELSX)),
               scale(pixels.cy, kHimetricPerInch, screenPixelsPerInch(LOGPIXELSY))};
}

SIZE himetricToPixels(SIZEL himetric) {
  return SIZE{scale(himetric.cx, screenPixelsPerInch(LOGPIXELSX), kHimetricPerInch),
              scale(himetric.cy, screenPixelsPerInch(LOGPIXELSY), kHimetricPerInch)};
}

// --- Forwarding -----------------------------------------------------------

template <typename Interface>
HRESULT STDMETHODCALLTYPE AxSitePart<Interface>::QueryInterface(REFIID iid, void** object) {
  // Every site part answers with the owner's identity, so asking any part for IUnknown returns the
  // client site.
  return owner_.queryInterface(iid, object);
}
template <typename Interface>
ULONG STDMETHODCALLTYPE AxSitePart<Interface>::AddRef() {
  return owner_.addRef();
}
template <typename Interface>
ULONG STDMETHODCALLTYPE AxSitePart<Interface>::Release() {
  return owner_.release();
}
template <typename Interface>
ULONG STDMETHODCALLTYPE AxOwnIdentity<Interface>::AddRef() {
  return owner_.addRef();
}
template <typename Interface>
ULONG STDMETHODCALLTYPE AxOwnIdentity<Interface>::Release() {
  return owner_.release();
}

// --- The owner --------------------------------------------------------------

AxSite* AxSite::first_ = nullptr;
// Raised in the constructor and lowered in the destructor, so it counts owners not yet deleted.
long AxSite::liveCount_ = 0;

// The installer's operator new ends the program when memory runs out.
AxSite* AxSite::make() { return new AxSite(); }

// The count starts at 1 for make's caller. The new owner goes to the head of the list, and the
// parts get *this before the body runs.
AxSite::AxSite()
    : clientSite_(*this), inPlaceSite_(*this), controlSite_(*this), ambient_(*this), frame_(*this), sink_(*this) {
  next_ = first_;
  if (first_ != nullptr) first_->previous_ = this;
  first_ = this;
  ++liveCount_;
}

// Drops the held active-object reference first, then unlinks the owner, moving first_ on when this
// owner was the head.
AxSite::~AxSite() {
  setActiveObject(nullptr);
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  if (first_ == this) first_ = next_;
  --liveCount_;
}

// IUnknown maps to the client site so every part gives the same identity. IOleWindow goes to the
// in-place site, not the frame, and IDispatch gives the ambient properties, never the sink.
HRESULT AxSite::queryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) return handOut(&clientSite_, object);
  if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    return handOut(&inPlaceSite_, object);
  }
  if (IsEqualIID(iid, IID_IOleControlSite)) return handOut(&controlSite_, object);
  if (IsEqualIID(iid, IID_IDispatch)) return handOut(&ambient_, object);
  return E_NOINTERFACE;
}

ULONG AxSite::addRef() { return ++references_; }

// The new count goes into a local before a possible delete, so the return never reads a freed
// member.
ULONG AxSite::release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Stores the control without AddRef; the site only borrows it.
void AxSite::attach(IUnknown* control, HWND parent, const RECT& bounds) {
  control_ = control;
  parent_ = parent;
  bounds_ = bounds;
}

// Clears the handler so later events are dropped. events_ and fsCommandId_ are left set.
void AxSite::detach() {
  setActiveObject(nullptr);
  control_ = nullptr;
  handler_ = nullptr;
  inPlaceActive_ = false;
}

// Asks the control each time instead of caching. It returns null when there is no control, the
// control is not in-place active, the interface is missing or GetWindow fails.
HWND AxSite::controlWindow() const {
  if (control_ == nullptr || !inPlaceActive_) return nullptr;
  IOleInPlaceObject* inPlace = nullptr;
  if (FAILED(control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) ||
      inPlace == nullptr) {
    return nullptr;
  }
  HWND window = nullptr;
  if (FAILED(inPlace->GetWindow(&window))) window = nullptr;
  inPlace->Release();
  return window;
}

void AxSite::setEvents(const IID& events, DISPID fsCommand, AxEventHandler* handler) {
  events_ = events;
  fsCommandId_ = fsCommand;
  handler_ = handler;
}

// AddRef comes before Release, so passing the object already held never lets its count reach zero
// in between.
void AxSite::setActiveObject(IOleInPlaceActiveObject* active) {
  if (active != nullptr) active->AddRef();
  if (activeObject_ != nullptr) activeObject_->Release();
  activeObject_ = active;
}

// --- IOleClientSite -----------------------------------------------------------

HRESULT AxClientSite::SaveObject() { return E_NOTIMPL; }
// Out parameters are set to null even on failure, so callers never read garbage.
HRESULT AxClientSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}
HRESULT AxClientSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}
HRESULT AxClientSite::ShowObject() { return S_OK; }
HRESULT AxClientSite::OnShowWindow(BOOL) { return S_OK; }
HRESULT AxClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// --- IOleInPlaceSite ----------------------------------------------------------

HRESULT AxInPlaceSite::GetWindow(HWND* window) {
  // Gives the parent window passed to attach; before attach this fails with E_FAIL.
  if (window == nullptr) return E_POINTER;
  *window = owner_.parent();
  return *window != nullptr ? S_OK : E_FAIL;
}
HRESULT AxInPlaceSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// S_FALSE turns down in-place activation until a parent window exists.
HRESULT AxInPlaceSite::CanInPlaceActivate() { return owner_.parent() != nullptr ? S_OK : S_FALSE; }
// This flag is what controlWindow checks before asking the control for its window.
HRESULT AxInPlaceSite::OnInPlaceActivate() {
  owner_.setInPlaceActive(true);
  return S_OK;
}
HRESULT AxInPlaceSite::OnUIActivate() { return S_OK; }

HRESULT AxInPlaceSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                        LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  // Every out pointer is required; if any is null, nothing is written and no frame reference is
  // handed out.
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr) {
    return E_POINTER;
  }
  *frame = owner_.frame();
  (*frame)->AddRef();
  // No document window of its own: the frame is all there is.
  *document = nullptr;
  *position = owner_.bounds();
  *clip = owner_.bounds();
  // The control is told the frame window is the parent's top-level ancestor, with no shared
  // accelerators.
  info->fMDIApp = FALSE;
  info->hwndFrame = rootWindow(owner_.parent());
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT AxInPlaceSite::Scroll(SIZE) { return E_NOTIMPL; }
// UI deactivation ends the active object, so its reference is released here.
HRESULT AxInPlaceSite::OnUIDeactivate(BOOL) {
  owner_.setActiveObject(nullptr);
  return S_OK;
}
// Clears both the active object and the in-place flag, so controlWindow returns null from now on.
HRESULT AxInPlaceSite::OnInPlaceDeactivate() {
  owner_.setActiveObject(nullptr);
  owner_.setInPlaceActive(false);
  return S_OK;
}
HRESULT AxInPlaceSite::DiscardUndoState() { return S_OK; }
// Undo is not supported, so this only asks the control to UI-deactivate. It returns S_OK even
// without a control or the interface.
HRESULT AxInPlaceSite::DeactivateAndUndo() {
  IUnknown* control = owner_.control();
  if (control == nullptr) return S_OK;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) &&
      inPlace != nullptr) {
    inPlace->UIDeactivate();
    inPlace->Release();
  }
  return S_OK;
}

// The control asks for another rectangle: it gets it (the host then follows
// with the extent when the caller resizes).
HRESULT AxInPlaceSite::OnPosRectChange(LPCRECT position) {
  // Stores the bounds first, so GetWindowContext reports the new rectangle even if SetObjectRects
  // fails; the same rectangle is used for position and clip.
  if (position == nullptr) return E_POINTER;
  owner_.setBounds(*position);
  IUnknown* control = owner_.control();
  if (control == nullptr) return S_OK;
  IOleInPlaceObject* inPlace = nullptr;
  if (FAILED(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) ||
      inPlace == nullptr) {
    return S_OK;
  }
  const HRESULT result = inPlace->SetObjectRects(position, position);
  inPlace->Release();
  return result;
}

// --- IOleControlSite --------------------------------------------------------------

HRESULT AxControlSite::OnControlInfoChanged() { return S_OK; }
HRESULT AxControlSite::LockInPlaceActive(BOOL) { return S_OK; }
HRESULT AxControlSite::GetExtendedControl(IDispatch** control) {
  if (control != nullptr) *control = nullptr;
  return E_NOTIMPL;
}

// Our container units are pixels.
HRESULT AxControlSite::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
  // Himetric-to-container is tested first, so if both flags are set only that direction runs. 2540
  // himetric at 96 dpi gives 96 px. The other direction truncates the float first, so 10.7 becomes
  // 10 px and then 265 himetric.
  if (himetric == nullptr || container == nullptr) return E_POINTER;
  if ((flags & XFORMCOORDS_HIMETRICTOCONTAINER) != 0) {
    const SIZE pixels = himetricToPixels(SIZEL{himetric->x, himetric->y});
    container->x = static_cast<float>(pixels.cx);
    container->y = static_cast<float>(pixels.cy);
    return S_OK;
  }
  if ((flags & XFORMCOORDS_CONTAINERTOHIMETRIC) != 0) {
    const SIZEL units = pixelsToHimetric(SIZE{static_cast<long>(container->x), static_cast<long>(container->y)});
    himetric->x = units.cx;
    himetric->y = units.cy;
    return S_OK;
  }
  return E_INVALIDARG;
}

// S_FALSE means the key was not handled, so the control processes it itself.
HRESULT AxControlSite::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }
HRESULT AxControlSite::OnFocus(BOOL) { return S_OK; }
HRESULT AxControlSite::ShowPropertyFrame() { return E_NOTIMPL; }

// --- Ambient properties ---------------------------------------------------------

HRESULT AxAmbientProperties::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT AxAmbientProperties::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}
// Every requested id is set to DISPID_UNKNOWN, since ambients are reached only by DISPID.
HRESULT AxAmbientProperties::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT AxAmbientProperties::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                    EXCEPINFO*, UINT*) {
  // Only property gets are answered. UIDEAD false keeps the control's UI live, and the other
  // listed Booleans are all false.
  if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
  switch (id) {
    case DISPID_AMBIENT_USERMODE:
      setBool(result, true);
      return S_OK;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_MESSAGEREFLECT:
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
      setBool(result, false);
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

// --- IOleInPlaceFrame -------------------------------------------------------------

HRESULT AxInPlaceFrame::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The frame is its own identity: IUnknown from here returns the frame, not the client site.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) ||
      IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
    return handOut(this, object);
  }
  return E_NOINTERFACE;
}

// Unlike the in-place site's GetWindow, this returns the parent's top-level ancestor.
HRESULT AxInPlaceFrame::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = rootWindow(owner_.parent());
  return *window != nullptr ? S_OK : E_FAIL;
}
HRESULT AxInPlaceFrame::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// No toolbars or borders to give away.
HRESULT AxInPlaceFrame::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
HRESULT AxInPlaceFrame::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
// A null request means the object needs no border space, which succeeds; any real widths are
// refused.
HRESULT AxInPlaceFrame::SetBorderSpace(LPCBORDERWIDTHS widths) {
  return widths == nullptr ? S_OK : OLE_E_INVALIDRECT;
}
// The reference is held until it is replaced, UI or in-place deactivation, detach or destruction.
HRESULT AxInPlaceFrame::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
  owner_.setActiveObject(active);
  return S_OK;
}
// Menu merging is accepted and nothing is changed, so the control goes on without shared menus.
HRESULT AxInPlaceFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
HRESULT AxInPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
HRESULT AxInPlaceFrame::RemoveMenus(HMENU) { return S_OK; }
HRESULT AxInPlaceFrame::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT AxInPlaceFrame::EnableModeless(BOOL) { return S_OK; }
HRESULT AxInPlaceFrame::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// --- The event sink -----------------------------------------------------------------

HRESULT AxEventSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Also answers the advised event IID. While none is set, IID_NULL is not matched, so a request
  // for IID_NULL fails.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      (!IsEqualIID(owner_.events(), IID_NULL) && IsEqualIID(iid, owner_.events()))) {
    return handOut(this, object);
  }
  return E_NOINTERFACE;
}

HRESULT AxEventSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT AxEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

// A source that binds late asks for the event by name first.
HRESULT AxEventSink::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // Rejects a zero count along with null arrays.
  if (names == nullptr || ids == nullptr || count == 0) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // Only the first name is the event; later names are its arguments and stay DISPID_UNKNOWN. A
  // request with argument names returns DISP_E_UNKNOWNNAME even though ids[0] is filled.
  if (names[0] == nullptr || !sameName(names[0], L"FSCommand")) return DISP_E_UNKNOWNNAME;
  ids[0] = owner_.fsCommandId();
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT AxEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  // Either the configured DISPID or kFSCommandDispId counts as FSCommand.
  const bool fsCommand = id == owner_.fsCommandId() || id == kFSCommandDispId;
  AxEventHandler* handler = owner_.handler();
  // Other events, or FSCommand after detach, are acknowledged and dropped.
  if (!fsCommand || handler == nullptr) return S_OK;
  // The handler may destroy the control: the owner and its strings stay
  // alive until it returns.
  owner_.addRef();
  // Copies the first and second declared arguments into owned strings before the handler can
  // change anything.
  const std::wstring command = stringArgument(params, 0);
  const std::wstring args = stringArgument(params, 1);
  handler->onFSCommand(command.c_str(), args.c_str());
  // This release may delete the owner, so nothing touches owner_ afterwards.
  owner_.release();
  return S_OK;
}

}  // namespace flash
