#pragma once
// The container side of one hosted control (internal to the host; callers
// use activex_host.h). One reference-counted owner, AxSite, holds the
// state; small classes, one per interface the control asks for, forward
// their reference counts to it:
//
//   site identity   IOleClientSite, IOleInPlaceSite (IOleWindow),
//                   IOleControlSite, IDispatch (ambient properties)
//   frame           IOleInPlaceFrame (IOleInPlaceUIWindow, IOleWindow)
//   event sink      IDispatch of the control's event interface
//
// The frame and the sink are identities of their own (the sink's IDispatch
// must not be the ambient one), but live exactly as long as the owner. The
// owner never holds a reference to the control: the control holds the site,
// the host holds the control, and no cycle is left to break.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

namespace flash {

class AxEventHandler;
class AxSite;

// The IUnknown of every part but the sink and the frame goes to the owner.
template <typename Interface>
class AxSitePart : public Interface {
 public:
  explicit AxSitePart(AxSite& owner) : owner_(owner) {}
  AxSitePart(const AxSitePart&) = delete;
  AxSitePart& operator=(const AxSitePart&) = delete;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 protected:
  ~AxSitePart() = default;
  AxSite& owner_;
};

class AxClientSite final : public AxSitePart<IOleClientSite> {
 public:
  using AxSitePart::AxSitePart;
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
};

class AxInPlaceSite final : public AxSitePart<IOleInPlaceSite> {
 public:
  using AxSitePart::AxSitePart;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
};

class AxControlSite final : public AxSitePart<IOleControlSite> {
 public:
  using AxSitePart::AxSitePart;
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override;
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL lock) override;
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** control) override;
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message, DWORD modifiers) override;
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL gotFocus) override;
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override;
};

// Ambient properties: the control runs in user mode, without hatching or
// grab handles. Everything else is "not found", which lets the control
// take its own default.
class AxAmbientProperties final : public AxSitePart<IDispatch> {
 public:
  using AxSitePart::AxSitePart;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;
};

// An identity of its own whose reference count is the owner's.
template <typename Interface>
class AxOwnIdentity : public Interface {
 public:
  explicit AxOwnIdentity(AxSite& owner) : owner_(owner) {}
  AxOwnIdentity(const AxOwnIdentity&) = delete;
  AxOwnIdentity& operator=(const AxOwnIdentity&) = delete;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 protected:
  ~AxOwnIdentity() = default;
  AxSite& owner_;
};

class AxInPlaceFrame final : public AxOwnIdentity<IOleInPlaceFrame> {
 public:
  using AxOwnIdentity::AxOwnIdentity;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR name) override;
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, WORD id) override;
};

// The control's event interface: FSCommand reaches the owner's handler,
// every other event is accepted and ignored.
class AxEventSink final : public AxOwnIdentity<IDispatch> {
 public:
  using AxOwnIdentity::AxOwnIdentity;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;
};

class AxSite {
 public:
  // A new owner with one reference (the caller's).
  static AxSite* make();
  AxSite(const AxSite&) = delete;
  AxSite& operator=(const AxSite&) = delete;

  // The site identity's IUnknown.
  HRESULT queryInterface(REFIID iid, void** object);
  ULONG addRef();
  ULONG release();

  IOleClientSite* clientSite() { return &clientSite_; }
  IOleInPlaceFrame* frame() { return &frame_; }
  IDispatch* sink() { return &sink_; }

  // The control this site serves (not owned; cleared by the host before it
  // releases the control) and the window and rectangle it is placed in.
  void attach(IUnknown* control, HWND parent, const RECT& bounds);
  void detach();
  IUnknown* control() const { return control_; }
  HWND parent() const { return parent_; }
  const RECT& bounds() const { return bounds_; }
  void setBounds(const RECT& bounds) { bounds_ = bounds; }
  // The control's own window while it is active in place, else nullptr.
  HWND controlWindow() const;

  // Events: the interface advised, the DISPID FSCommand arrives with, and
  // where it goes (nullptr drops events).
  void setEvents(const IID& events, DISPID fsCommand, AxEventHandler* handler);
  const IID& events() const { return events_; }
  DISPID fsCommandId() const { return fsCommandId_; }
  AxEventHandler* handler() const { return handler_; }

  // In-place state as the control reports it through the site.
  bool inPlaceActive() const { return inPlaceActive_; }
  void setInPlaceActive(bool active) { inPlaceActive_ = active; }
  void setActiveObject(IOleInPlaceActiveObject* active);
  IOleInPlaceActiveObject* activeObject() const { return activeObject_; }

  // Every owner alive in the process, for the keyboard and the tests.
  static AxSite* first() { return first_; }
  AxSite* next() const { return next_; }
  static long liveCount() { return liveCount_; }

 private:
  AxSite();
  ~AxSite();

  ULONG references_ = 1;
  AxClientSite clientSite_;
  AxInPlaceSite inPlaceSite_;
  AxControlSite controlSite_;
  AxAmbientProperties ambient_;
  AxInPlaceFrame frame_;
  AxEventSink sink_;

  IUnknown* control_ = nullptr;
  HWND parent_ = nullptr;
  RECT bounds_{};
  bool inPlaceActive_ = false;
  IOleInPlaceActiveObject* activeObject_ = nullptr;  // one reference held

  IID events_ = IID_NULL;
  DISPID fsCommandId_ = DISPID_UNKNOWN;
  AxEventHandler* handler_ = nullptr;

  AxSite* previous_ = nullptr;
  AxSite* next_ = nullptr;
  static AxSite* first_;
  static long liveCount_;
};

// Pixels of the screen to HIMETRIC units (0.01 mm) and back.
SIZEL pixelsToHimetric(SIZE pixels);
SIZE himetricToPixels(SIZEL himetric);

}  // namespace flash
