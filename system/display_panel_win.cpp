#include "system/display_panel.h"

#include <windows.h>

#include "core/catalogue.h"
#include "core/log_file.h"

namespace {
constexpr char kFixedTitle[] = "Display Properties";
constexpr char kPanelCommand[] = "rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,1";
constexpr int kPanelCancelItem = 2;
constexpr int kPanelLookups = 1000;
// How long the click on the panel's Cancel button may take. The panel
// belongs to another program: one that hangs (or any window that happens
// to bear the title) must not hold the installation for ever.
constexpr UINT kPanelClickTimeoutMs = 5000;

// Shows the hourglass for as long as it lives, then puts back the cursor
// that was there before.
class HourglassCursor {
 public:
  HourglassCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~HourglassCursor() { SetCursor(previous_); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;

 private:
  HCURSOR previous_;
};

HWND findWindowTitled(const std::string& title) { return FindWindowA(nullptr, title.c_str()); }
}  // namespace

void closeDisplayProperties() {
  logFile("closeDisplayProperties");
  HWND panel = findWindowTitled(catalogueText(Text::DisplayProperties));
  if (panel == nullptr) panel = findWindowTitled(kFixedTitle);
  if (panel == nullptr) return;
  HWND cancel = GetDlgItem(panel, kPanelCancelItem);
  DWORD_PTR ignored = 0;
  if (cancel != nullptr) {
    SendMessageTimeoutA(cancel, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kPanelClickTimeoutMs, &ignored);
  }
}

void openDisplayControlPanel(bool offeredByPackage) {
  if (!offeredByPackage) return;
  logFile("openDisplayControlPanel");
  HourglassCursor hourglass;
  WinExec(kPanelCommand, SW_SHOWNORMAL);
  const std::string title = catalogueText(Text::DisplayProperties);
  for (int lookup = 0; lookup < kPanelLookups; ++lookup) {
    if (findWindowTitled(title) != nullptr) break;
  }
}
