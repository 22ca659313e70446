#pragma once
// The stand-in player control: a windowed, in-place activating control
// under the player's class id, with exactly the properties, methods, verbs
// and event the installer relies on. It records every call it receives
// (standin_env.h) and paints the movie's background colour and frame.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "tools/flash_standin/standin_movie.h"

namespace standin {

// The DLL's module and its count of live objects.
HMODULE module();
// Returned by reference, so callers change the count in place.
long& liveObjects();
// The window class is the DLL's: it goes when the DLL is unloaded, so that
// a later load does not find a class whose procedure is gone.
void unregisterWindowClass();

// The stand-in's own DISPIDs for the methods (the caller finds them by
// name).
inline constexpr DISPID kSetVariableDispId = 1001;
inline constexpr DISPID kPlayDispId = 1002;
inline constexpr DISPID kStopPlayDispId = 1003;
inline constexpr DISPID kFlashVersionDispId = 1004;

// Declared ahead because ConnectionPoint holds a Player reference before Player is defined, while
// Player holds a ConnectionPoint by value.
class Player;

class ConnectionPoint final : public IConnectionPoint {
 public:
  // Holds its owner by reference; as a member of Player it cannot outlive it.
  explicit ConnectionPoint(Player& owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

  void fire(const std::wstring& command, const std::wstring& args);
  void releaseAll();

 private:
  static constexpr int kMostSinks = 4;
  Player& owner_;
  // Fixed room for four sinks, all null when constructed.
  IDispatch* sinks_[kMostSinks] = {};
};

// One object behind six interfaces. The single QueryInterface, AddRef and Release overrides serve
// every base, and GetWindow serves both in-place interfaces through their shared IOleWindow base.
class Player final : public IDispatch,
                     public IOleObject,
                     public IOleInPlaceObject,
                     public IOleInPlaceActiveObject,
                     public IConnectionPointContainer,
                     public IPersistStreamInit {
 public:
  Player();
  // Not copyable: a copy would duplicate the reference count and site pointers, and its
  // connectionPoint_ would still name the original Player.
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR application, LPCOLESTR object) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                                   LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override;

  // IOleWindow (for both in-place interfaces)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // The window's messages.
  void paint(HDC dc);
  void fireScriptedCommands();

 private:
  // Private, so a Player cannot live on the stack or be deleted from outside; only its own members
  // can end it.
  ~Player();
  HRESULT activateInPlace(IOleClientSite* site);
  HRESULT activateUI();
  HRESULT putProperty(DISPID id, const VARIANT& value);
  HRESULT getProperty(DISPID id, VARIANT* result);
  HRESULT callMethod(DISPID id, DISPPARAMS* params, VARIANT* result);
  void setMovie(const std::wstring& path);

  // Starts at 1, so whoever creates a Player holds the first reference without a separate AddRef.
  ULONG references_ = 1;
  // Embedded rather than allocated, so it lives exactly as long as its Player.
  ConnectionPoint connectionPoint_;
  // Raw interface pointers, each null until the matching OLE call supplies one.
  IOleClientSite* clientSite_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IOleInPlaceFrame* frame_ = nullptr;
  HWND window_ = nullptr;
  bool uiActive_ = false;
  SIZEL extent_{};

  // Script-settable properties with their starting values: scale mode 0, window mode Window, menu
  // true.
  long scaleMode_ = 0;
  std::wstring wmode_ = L"Window";
  bool menu_ = true;
  std::wstring moviePath_;
  // A default LoadedMovie, with read false, until a movie is loaded.
  LoadedMovie movie_;
  bool playing_ = false;
};

}  // namespace standin
