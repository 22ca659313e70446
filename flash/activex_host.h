#pragma once
// Hosting an ActiveX control: created in-process by class id, given our
// site, activated in place in a window of the caller's, driven through its
// IDispatch, its events received through its connection point, and torn
// down so that no reference to it or to our site is left.
//
// OLE is reached only through ole_api.h (loaded at run time). Every call
// returns an HRESULT and never raises: S_OK (or another success code) when
// it worked; callers map a failure to their own result code. One GUI
// thread: a control is created, used and destroyed on the thread that
// initialised OLE, and its events arrive there while messages are handled.
//
// Order of use for a control placed in a window:
//   create(clsid, parent, bounds)      CoCreateInstance, InitNew, client site,
//                                      extent, DoVerb(OLEIVERB_INPLACEACTIVATE)
//   connectEvents(eventsIid, handler)  optional; FSCommand reaches the handler
//   putProperty / call / doVerb / setBounds / focus, in any order
//   destroy()                          (also the destructor) Unadvise,
//                                      InPlaceDeactivate, Close(OLECLOSE_NOSAVE),
//                                      SetClientSite(nullptr), Release
// A control created with createUnplaced has no site and no window: only
// properties, methods and events.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <initializer_list>
#include <string>

#include "core/com_ptr.h"
#include "flash/player_control.h"

namespace flash {

class AxSite;

// Receives a hosted control's events on the GUI thread. FSCommand arrives
// under kFSCommandDispId, or under the DISPID the control's own type
// information gives the name "FSCommand".
class AxEventHandler {
 public:
  // Never null; an argument the control left out is an empty string.
  virtual void onFSCommand(const wchar_t* command, const wchar_t* args) = 0;

 protected:
  ~AxEventHandler() = default;
};

// One VARIANT, cleared exactly once. Strings are BSTRs from oleaut32.
class AxValue {
 public:
  AxValue();
  ~AxValue();
  AxValue(AxValue&& other) noexcept;
  AxValue& operator=(AxValue&& other) noexcept;
  AxValue(const AxValue&) = delete;
  AxValue& operator=(const AxValue&) = delete;

  static AxValue integer(long value);
  static AxValue boolean(bool value);
  // VT_EMPTY when OLE is not available or memory is short.
  static AxValue string(const wchar_t* text);
  // The text converted from the ANSI code page (paths as the installer
  // keeps them).
  static AxValue ansiString(const char* text);

  VARIANT& get() { return value_; }
  const VARIANT& get() const { return value_; }
  // Converted as OLE converts (VariantChangeType); false when it cannot be.
  bool toLong(long& out) const;
  bool toBool(bool& out) const;
  bool toString(std::wstring& out) const;
  void clear();

 private:
  VARIANT value_;
};

class AxControl {
 public:
  AxControl() = default;
  ~AxControl() { destroy(); }
  AxControl(const AxControl&) = delete;
  AxControl& operator=(const AxControl&) = delete;

  // Creates the control and activates it in place as a child of `parent`,
  // occupying `bounds` (the parent's client coordinates). On failure nothing
  // is left behind. E_UNEXPECTED when this host already holds a control.
  HRESULT create(const CLSID& clsid, HWND parent, const RECT& bounds);
  // Creates the control without a site or a window (for asking it
  // something, e.g. its version).
  HRESULT createUnplaced(const CLSID& clsid);
  bool created() const { return static_cast<bool>(unknown_); }
  bool placed() const { return placed_; }

  // IOleObject::DoVerb with our site, the parent window and the bounds
  // (OLEIVERB_INPLACEACTIVATE, OLEIVERB_SHOW, OLEIVERB_HIDE, ...).
  HRESULT doVerb(LONG verb);
  // Moves and sizes the control: SetExtent (HIMETRIC), then SetObjectRects
  // while it is active in place.
  HRESULT setBounds(const RECT& bounds);
  const RECT& bounds() const;
  // UI-activates the control and gives its window the input focus.
  HRESULT focus();
  // The control's window while it is active in place, else nullptr.
  HWND window() const;

  // IDispatch by DISPID: DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYGET,
  // DISPATCH_METHOD. Arguments in the order the method declares them;
  // `result` may be nullptr. A failure the control reports through
  // EXCEPINFO is returned as its code.
  HRESULT putProperty(DISPID id, const AxValue& value);
  HRESULT getProperty(DISPID id, AxValue& value);
  HRESULT call(DISPID id, std::initializer_list<AxValue> args = {}, AxValue* result = nullptr);
  // A method by name, looked up with GetIDsOfNames on each call.
  HRESULT call(const wchar_t* method, std::initializer_list<AxValue> args = {}, AxValue* result = nullptr);
  HRESULT dispIdOf(const wchar_t* name, DISPID& id) const;
  // The DISPID of an event of the control's event interface `events`, from
  // the type information the control offers (IProvideClassInfo).
  HRESULT eventDispIdOf(const IID& events, const wchar_t* name, DISPID& id) const;

  // Advises our sink on the control's connection point for `events`.
  // FSCommand then reaches `handler` until disconnectEvents or destroy.
  HRESULT connectEvents(const IID& events, AxEventHandler& handler);
  void disconnectEvents();

  // Offers a keyboard message to the active control
  // (IOleInPlaceActiveObject::TranslateAccelerator): true when the control
  // took it, and then it must be neither translated nor dispatched.
  bool translateAccelerator(MSG& message);

  // Tears down in the order OLE containers use; safe to call at any time
  // and more than once.
  void destroy();
  // The count the control's last Release returned when destroy let it go:
  // 0 when nobody else holds a reference to it.
  ULONG finalReleaseCount() const { return finalReleaseCount_; }

  // The control's IUnknown (nullptr before create), for asking it for
  // other interfaces.
  IUnknown* object() const { return unknown_.get(); }

 private:
  HRESULT makeSite();
  HRESULT instantiate(const CLSID& clsid);
  HRESULT initialize(DWORD miscStatus);
  HRESULT activate(HWND parent, const RECT& bounds);
  HRESULT setExtent(const RECT& bounds);
  HRESULT invoke(DISPID id, WORD flags, std::initializer_list<AxValue> args, AxValue* result);
  HRESULT invoke(DISPID id, WORD flags, VARIANT* args, UINT count, bool namedPut, AxValue* result);
  void releaseSite();

  core::ComPtr<IUnknown> unknown_;
  core::ComPtr<IOleObject> oleObject_;
  core::ComPtr<IDispatch> dispatch_;
  core::ComPtr<IConnectionPoint> connectionPoint_;
  DWORD cookie_ = 0;
  AxSite* site_ = nullptr;  // one reference held
  bool clientSiteSet_ = false;
  bool placed_ = false;
  ULONG finalReleaseCount_ = 0;
};

// For the window layer's message loop: offers a keyboard message
// (WM_KEYFIRST to WM_KEYLAST) to the hosted control whose window it is
// addressed to, or to one of that window's children. True when the control
// took it.
bool translateAcceleratorOfControls(MSG& message);

// Site owners alive in the process: 0 once every hosted control has been
// destroyed and has let go of its site.
long liveSiteCount();

}  // namespace flash
