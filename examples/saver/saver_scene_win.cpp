#include "examples/saver/saver_scene.h"

#include "core/file_names.h"
#include "flash/flash_panel.h"

namespace {
const char* const kSceneClass = "SampleSaverScene";
constexpr UINT_PTR kParentCheckTimer = 1;
constexpr UINT kParentCheckMs = 500;
constexpr int kPanelId = 1;

void noPause(std::uint32_t) {}

bool registerSceneClass(WNDPROC windowProc) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kSceneClass;
  registered = RegisterClassA(&wc) != 0;
  return registered;
}

// A player control file is registered and there: only then is the panel
// asked to play (its player check would otherwise wait in vain).
bool playerRegistered() {
  std::string path;
  return getFlashControlPath(path) == err::Success && fileExists(path);
}

// Black on a light background, white on a dark one.
COLORREF textColourOn(const MovieLook& look) {
  const int brightness = 299 * look.red + 587 * look.green + 114 * look.blue;
  return brightness > 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

bool isEndingKeyOrButton(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return true;
    default:
      return false;
  }
}
}  // namespace

SaverScene::SaverScene(std::string saverName, std::string moviePath)
    : saverName_(std::move(saverName)), moviePath_(std::move(moviePath)), probe_(&noPause) {}

SaverScene::~SaverScene() {
  ui::application().setMessageHook(nullptr);
  panel_.reset();
  if (window_) SetWindowLongPtrA(window_.get(), GWLP_USERDATA, 0);
}

InstallError SaverScene::showFullScreen() {
  fullScreen_ = true;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const InstallError made = create(WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, screen);
  if (made != err::Success) return made;
  ShowCursor(FALSE);
  ui::application().setMessageHook(this);
  SetForegroundWindow(window_.get());
  SetFocus(window_.get());
  return err::Success;
}

InstallError SaverScene::showPreview(HWND parent) {
  if (parent == nullptr || !IsWindow(parent)) return err::GeneralFailure;
  RECT client{};
  GetClientRect(parent, &client);
  const InstallError made = create(WS_CHILD | WS_CLIPCHILDREN, 0, parent, client);
  if (made != err::Success) return made;
  // A control panel that ends without destroying its windows in order
  // leaves the preview to find out by itself.
  SetTimer(window_.get(), kParentCheckTimer, kParentCheckMs, nullptr);
  return err::Success;
}

InstallError SaverScene::create(DWORD style, DWORD exStyle, HWND parent, const RECT& bounds) {
  if (!registerSceneClass(&SaverScene::windowProc)) return err::GeneralFailure;
  SetLastError(0);
  window_.reset(CreateWindowExA(exStyle, kSceneClass, saverName_.c_str(), style | WS_CLIPCHILDREN, bounds.left,
                                bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr));
  if (!window_) {
    const DWORD code = GetLastError();
    return code != 0 ? static_cast<InstallError>(code) : err::GeneralFailure;
  }
  SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  startMovie();
  ShowWindow(window_.get(), SW_SHOW);
  UpdateWindow(window_.get());
  return err::Success;
}

void SaverScene::startMovie() {
  if (moviePath_.empty()) return;
  if (playerRegistered() && playInPanel()) return;
  // The look stays black when the movie cannot be read.
  readMovieLook(moviePath_, look_);
}

bool SaverScene::playInPanel() {
  RECT client{};
  GetClientRect(window_.get(), &client);
  const ui::ControlDesc row = flash::moviePanel("moviePanel1", {0, 0, client.right, client.bottom});
  std::unique_ptr<ui::TControl> made = TFlashPanel::make(row, ui::ControlPlace{window_.get(), kPanelId});
  if (!made || !made->created()) return false;
  panel_.reset(static_cast<TFlashPanel*>(made.release()));
  panel_->useControlProbe(probe_);
  if (panel_->playMovie(moviePath_) == err::Success) return true;
  panel_.reset();
  return false;
}

void SaverScene::paint(HDC dc) const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  core::UniqueBrush brush(CreateSolidBrush(RGB(look_.red, look_.green, look_.blue)));
  FillRect(dc, &client, brush.get());
  // The name at about a tenth of the height: readable on a screen, still
  // there in the control panel's small preview.
  const int height = client.bottom / 10 > 8 ? client.bottom / 10 : 8;
  core::UniqueFont font(CreateFontA(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
  core::SelectedObject selected(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColourOn(look_));
  DrawTextA(dc, saverName_.c_str(), static_cast<int>(saverName_.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void SaverScene::end() {
  if (ended_) return;
  ended_ = true;
  if (fullScreen_) ShowCursor(TRUE);
  ui::application().terminate();
}

bool SaverScene::endsFullScreen(const MSG& message) {
  if (isEndingKeyOrButton(message.message)) return true;
  if (message.message != WM_MOUSEMOVE) return false;
  // Relative to the window the move is for (the player's, perhaps).
  POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  MapWindowPoints(message.hwnd, HWND_DESKTOP, &at, 1);
  return input_.pointerAt(at.x, at.y);
}

// Keys and the mouse reach the window that has them, the player's among
// them; all of them pass through the application's queue first.
void SaverScene::onMessage(MSG& message, bool& handled) {
  if (!fullScreen_ || ended_ || !endsFullScreen(message)) return;
  handled = true;
  end();
}

LRESULT SaverScene::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_.get();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (!fullScreen_) break;
      SetCursor(nullptr);
      return TRUE;
    case WM_ACTIVATEAPP:
      if (fullScreen_ && wParam == FALSE) end();
      break;
    case WM_SYSCOMMAND:
      // The system must not start a saver over this one, nor close it by
      // its menu.
      if (fullScreen_ && ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_CLOSE)) return 0;
      break;
    case WM_SIZE:
      if (panel_) panel_->setBounds({0, 0, LOWORD(lParam), HIWORD(lParam)});
      break;
    case WM_TIMER:
      if (wParam == kParentCheckTimer && !IsWindow(GetParent(window))) end();
      return 0;
    case WM_DESTROY:
      // The preview's window is destroyed with the control panel's.
      panel_.reset();
      window_.release();
      end();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK SaverScene::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* scene = reinterpret_cast<SaverScene*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (scene == nullptr || scene->window_.get() != window) return DefWindowProcA(window, message, wParam, lParam);
  return scene->handleMessage(message, wParam, lParam);
}
