// Every control kind of the window layer in a real window under Wine, laid
// out from a table like the installer window's: settings, geometry and
// anchors, clicks and accelerators routed by name, the timer, the text box,
// the progress bar, the form's border, size, colour and handlers, a control
// kind made outside the layer, and pictures read back from the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "tests/ui/picture_files.h"
#include "tools/uidriver/uidriver.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/custom_control.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/timer.h"

namespace {
using picture_files::Pixels;
using ui::ControlKind;

// A control kind from outside the layer, as the movie panel is: its own
// window in a panel, told of every size change.
class TStandInPanel : public ui::TCustomControl {
 public:
  // Marks this control as a kind made outside the layer; the external-kind test expects is<TPanel>
  // to be false for it.
  static constexpr ControlKind kKind = ControlKind::External;
  // Factory passed to ui::externalControl in the table below; the form calls it with the row's
  // description and its placement.
  static std::unique_ptr<ui::TControl> make(const ui::ControlDesc& desc, const ui::ControlPlace& place) {
    return std::make_unique<TStandInPanel>(desc, place);
  }
  // Creates its own window at once, under the parent and with the id the form gives this row.
  TStandInPanel(const ui::ControlDesc& desc, const ui::ControlPlace& place) : TCustomControl(desc, place.parent) {
    createCustomWindow(desc, 0, 0, place.id);
  }
  // Number of WM_SIZE messages this window has received.
  int resizes = 0;
  // Width carried by the latest WM_SIZE, which is the new client width.
  int lastWidth = 0;

 protected:
  // Claims only WM_SIZE. Every other message returns false, so it is not handled here.
  bool handleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
    if (message != WM_SIZE) return false;
    ++resizes;
    // For WM_SIZE the low word of lParam is the client width. When contentPanel is widened to 400,
    // the client-aligned movie panel gets 400 here.
    lastWidth = LOWORD(lParam);
    result = 0;
    return true;
  }
};

// Top and right keeps a control's distance to its parent's right edge. Left, top and right keeps
// both side gaps, so the control stretches; the anchoring test checks both.
constexpr std::uint8_t kTopRight = ui::AnchorTop | ui::AnchorRight;
constexpr std::uint8_t kLeftTopRight = ui::AnchorLeft | ui::AnchorTop | ui::AnchorRight;

// Its 352 by 370 is the outer size, frame included: the first test reads width() and height() back
// as exactly these values. The single border gives no thick frame, and onTop gives WS_EX_TOPMOST.
constexpr ui::FormDesc kForm = ui::form("controlsForm", {20, 20, 352, 370})
                                   .bordered(ui::BorderStyle::Single, ui::SystemMenu)
                                   .onTop()
                                   .withCaption("Controls");

// Rows name their parent with in(); rows without one sit on the form. Bounds are relative to the
// parent and may be negative, as buttonPanel's -8 and contentPanel's -1 are, and the first test
// expects them kept unchanged.
constexpr ui::ControlDesc kControls[] = {
    ui::control(ControlKind::Panel, "contentPanel", {0, -1, 352, 152})
        .bevelled(ui::Bevel::Lowered)
        .anchored(kLeftTopRight),
    ui::control(ControlKind::Image, "bmpPanel", {1, 1, 350, 150}).in("contentPanel").picture({true, true}),
    ui::externalControl(&TStandInPanel::make, "moviePanel1", {0, 0, 10, 10})
        .in("contentPanel")
        .aligned(ui::Align::Client)
        .coloured(ui::SystemColour::White)
        .hidden(),
    ui::control(ControlKind::Panel, "buttonPanel", {-8, 279, 350, 63}).bevelled(ui::Bevel::None),
    ui::control(ControlKind::Label, "labFile", {2, 3, 100, 13}).in("buttonPanel").hidden(),
    ui::control(ControlKind::Label, "labCopying", {2, 3, 360, 13}).in("buttonPanel").hidden(),
    ui::control(ControlKind::ProgressBar, "progressBar", {1, 20, 347, 11})
        .in("buttonPanel")
        .anchored(kLeftTopRight)
        .range({0, 100, 0, 1}),
    ui::control(ControlKind::Button, "installBtn", {182, 36, 80, 25})
        .in("buttonPanel")
        .anchored(kTopRight)
        .withCaption("&Install"),
    ui::control(ControlKind::Button, "doneBtn", {268, 36, 80, 25}).in("buttonPanel").anchored(kTopRight).hidden(),
    ui::control(ControlKind::Button, "cancelBtn", {268, 36, 80, 25})
        .in("buttonPanel")
        .anchored(kTopRight)
        .withCaption("Cancel"),
    ui::control(ControlKind::Memo, "licenseScrollBox", {-8, 150, 350, 105})
        .constrained({0, 103})
        .text({true, ui::ScrollBars::Vertical}),
    ui::control(ControlKind::Timer, "pauseTimer", {}).disabled().every(100),
};

// Each handler below only counts its calls, so the tests can see which one a click, key, tick or
// form event reached.
class ControlsForm : public ui::TForm {
 public:
  ControlsForm();
  // Counters read by the tests; nothing but the handlers of this class changes them.
  int installClicks = 0;
  int cancelClicks = 0;
  int doneClicks = 0;
  int ticks = 0;
  int shows = 0;
  int resizes = 0;
  int closeQueries = 0;
  int closes = 0;
  // Returned by formCloseQuery; when false, close() is refused and formClose does not run.
  bool allowClose = true;
  // Off by default so every test except the anchoring one sees the table's own geometry after a
  // resize.
  bool followPanels = false;

  void installBtnClick() { ++installClicks; }
  void cancelBtnClick() { ++cancelClicks; }
  void doneBtnClick() { ++doneClicks; }
  // Disables its own timer, so the timer test's wait loop ends after exactly one tick.
  void pauseTimerTimer() {
    ++ticks;
    control<ui::TTimer>("pauseTimer").setEnabled(false);
  }

 protected:
  // Runs once for the fixture's show(); the handler test expects 1 at its start and 2 after a
  // second show().
  void formShow() override { ++shows; }
  // As the installer window does: the button panel keeps to the bottom
  // across the whole client width.
  void formResize() override {
    ++resizes;
    // With a client area of 492 by 366, this places the panel at {0, 303, 492, 63}.
    if (followPanels) control<ui::TPanel>("buttonPanel").setBounds({0, clientHeight() - 63, clientWidth(), 63});
  }
  // Each close() asks here first. A false result leaves the form shown and skips formClose.
  bool formCloseQuery() override {
    ++closeQueries;
    return allowClose;
  }
  void formClose() override { ++closes; }
};

// Ties names in kControls to member handlers. doneBtn has one although it is hidden; the click
// test expects it never to run.
constexpr ui::EventRow<ControlsForm> kEvents[] = {
    ui::onClick("installBtn", &ControlsForm::installBtnClick),
    ui::onClick("cancelBtn", &ControlsForm::cancelBtnClick),
    ui::onClick("doneBtn", &ControlsForm::doneBtnClick),
    ui::onTimer("pauseTimer", &ControlsForm::pauseTimerTimer),
};

// Defined after kEvents, because the base constructor takes the event table, and that table needs
// the class's member functions to be declared first.
ControlsForm::ControlsForm() : TForm(kForm, kControls, kEvents) {}

// The buffer holds 64 characters, so a longer class name comes back cut short; the progress bar's
// class name fits.
std::string className(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// COLORREF keeps red in its low byte, while captures use 0xRRGGBB. For example, red 0x40, green
// 0x80 and blue 0xFF (COLORREF 0x00FF8040) give 0x4080FF.
std::uint32_t rgbOf(COLORREF c) {
  return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// The outer size that gives this client size with the form's frame.
void setClientSize(const ui::TForm& form, int width, int height) {
  // The frame is taken from the form's current styles, so this must run after any border change to
  // give the wanted client size. FALSE means the form has no menu bar.
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(form.handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(form.handle(), GWL_EXSTYLE)));
  // SWP_NOMOVE makes the zero position ignored, so only the size changes.
  SetWindowPos(form.handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

// The application is initialised once for the suite. Each test gets a fresh ControlsForm that is
// created, shown and has its pending messages handled, so layout and formShow have run before the
// test starts.
class Controls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::application().initialize(); }
  void SetUp() override {
    // create returns 0 on success; the form's window is owned by the application's window.
    ASSERT_EQ(form_.create(ui::application().handle()), 0);
    form_.show();
    ui::application().processMessages();
  }

  template <typename Control>
  Control& get(const char* name) {
    return form_.control<Control>(name);
  }
  // Unlike form_.control, findControl returns null for an unknown name, which this dereferences,
  // so the name must be in kControls.
  ui::Bounds bounds(const char* name) { return form_.findControl(name)->bounds(); }

  ControlsForm form_;
};

// Checks each field on its own, so a failure names the field that differs.
void expectBounds(const ui::Bounds& b, int left, int top, int width, int height) {
  EXPECT_EQ(b.left, left);
  EXPECT_EQ(b.top, top);
  EXPECT_EQ(b.width, width);
  EXPECT_EQ(b.height, height);
}

TEST_F(Controls, TableGivesEveryControlItsPlaceAndSettings) {
  expectBounds(bounds("contentPanel"), 0, -1, 352, 152);
  expectBounds(bounds("bmpPanel"), 1, 1, 350, 150);
  expectBounds(bounds("buttonPanel"), -8, 279, 350, 63);
  expectBounds(bounds("labCopying"), 2, 3, 360, 13);
  expectBounds(bounds("progressBar"), 1, 20, 347, 11);
  expectBounds(bounds("installBtn"), 182, 36, 80, 25);
  expectBounds(bounds("cancelBtn"), 268, 36, 80, 25);
  expectBounds(bounds("licenseScrollBox"), -8, 150, 350, 105);

  // The rows marked hidden() start invisible; installBtn has no such mark and is visible.
  EXPECT_FALSE(get<ui::TLabel>("labFile").visible());
  EXPECT_FALSE(get<ui::TLabel>("labCopying").visible());
  EXPECT_FALSE(get<ui::TButton>("doneBtn").visible());
  EXPECT_TRUE(get<ui::TButton>("installBtn").visible());
  // The caption keeps its ampersand. The driver matches the button by its shown text without it
  // and finds the same window.
  EXPECT_EQ(get<ui::TButton>("installBtn").caption(), "&Install");
  EXPECT_EQ(uidriver::findButton(form_.handle(), "Install"), get<ui::TButton>("installBtn").handle());

  auto& memo = get<ui::TMemo>("licenseScrollBox");
  const LONG memoStyle = GetWindowLongA(memo.handle(), GWL_STYLE);
  // text({true, ui::ScrollBars::Vertical}) gives a read-only, multiline edit window with a
  // vertical scroll bar. Its colour is Window although the row sets none.
  EXPECT_TRUE(memo.readOnly());
  EXPECT_NE(memoStyle & ES_MULTILINE, 0);
  EXPECT_NE(memoStyle & WS_VSCROLL, 0);
  EXPECT_EQ(memo.colour(), ui::SystemColour::Window);

  // The progress bar is the common controls' own window class.
  EXPECT_EQ(className(get<ui::TProgressBar>("progressBar").handle()), "msctls_progress32");
  // Disabled and with its 100 from every(100), so it does not tick until a test enables it.
  EXPECT_FALSE(get<ui::TTimer>("pauseTimer").enabled());
  EXPECT_EQ(get<ui::TTimer>("pauseTimer").interval(), 100u);

  // The form: single border, on top, normal state, from its table.
  const LONG style = GetWindowLongA(form_.handle(), GWL_STYLE);
  // A Single border leaves out the thick, sizing frame.
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(GetWindowLongA(form_.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_FALSE(IsIconic(form_.handle()));
  EXPECT_FALSE(IsZoomed(form_.handle()));
  // The outer size is exactly the table's, because this form is not clientSized.
  EXPECT_EQ(form_.width(), 352);
  EXPECT_EQ(form_.height(), 370);

  // Found by name from outside, as the UI driver finds controls.
  EXPECT_EQ(uidriver::findControl(form_.handle(), "licenseScrollBox"), memo.handle());
  // The geometry read from outside agrees with the row's top of 150.
  EXPECT_EQ(uidriver::controlGeometry(memo.handle()).top, 150);
}

// moviePanel1 is client-aligned inside contentPanel. Its 10 by 10 from the table is therefore
// replaced by the panel's whole 352 by 152, at 0,0 relative to that panel, even though the panel
// itself sits at top -1.
TEST_F(Controls, ExternalKindFillsItsPanelAndHearsEveryResize) {
  auto& movie = get<TStandInPanel>("moviePanel1");
  EXPECT_EQ(movie.parentHandle(), get<ui::TPanel>("contentPanel").handle());
  expectBounds(movie.bounds(), 0, 0, 352, 152);
  EXPECT_EQ(movie.colour(), ui::SystemColour::White);
  const int before = movie.resizes;
  // Widening the parent re-aligns the child, which yields exactly one WM_SIZE, carrying 400.
  get<ui::TPanel>("contentPanel").setWidth(400);
  EXPECT_EQ(movie.resizes, before + 1);
  EXPECT_EQ(movie.lastWidth, 400);
  // Shown in front of the picture, it paints itself white.
  movie.setVisible(true);
  movie.bringToFront();
  const uidriver::Capture shot = uidriver::capture(movie.handle());
  // Point 200,70 lies well inside the now 400-wide panel.
  EXPECT_EQ(shot.at(200, 70), 0xFFFFFFu);
  // Any other kind name for it is a mistake the form does not hand out.
  EXPECT_FALSE(movie.is<ui::TPanel>());
}

TEST_F(Controls, PanelsDrawTheirBevelOrNone) {
  // Both panels wholly inside the form, its client area widened for them.
  setClientSize(form_, 400, 400);
  get<ui::TPanel>("contentPanel").setBounds({0, 0, 352, 152});
  get<ui::TPanel>("buttonPanel").setBounds({10, 200, 350, 63});
  // Hides the picture that covers contentPanel, so the panel's own painting is read.
  get<ui::TImage>("bmpPanel").setVisible(false);
  const std::uint32_t face = rgbOf(GetSysColor(COLOR_BTNFACE));
  const uidriver::Capture content = uidriver::capture(get<ui::TPanel>("contentPanel").handle());
  // A lowered bevel draws the shadow colour on its top and left edges and the highlight colour on
  // its bottom and right edges, with the face colour inside.
  EXPECT_EQ(content.at(100, 0), rgbOf(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(content.at(0, 100), rgbOf(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(content.at(100, content.height - 1), rgbOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(content.at(content.width - 1, 100), rgbOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(content.at(100, 100), face);
  const uidriver::Capture buttons = uidriver::capture(get<ui::TPanel>("buttonPanel").handle());
  // With Bevel::None, every edge is the face colour.
  EXPECT_EQ(buttons.at(100, 0), face);
  EXPECT_EQ(buttons.at(0, 50), face);
  EXPECT_EQ(buttons.at(100, buttons.height - 1), face);
  EXPECT_EQ(buttons.at(buttons.width - 1, 5), face);
}

TEST_F(Controls, AnchoredControlsFollowTheirParentAndRunTimeChanges) {
  // Read before the border change, so the contentPanel check can use the design-time client width.
  const int designClientWidth = form_.clientWidth();
  form_.followPanels = true;
  // Made sizeable so the form can be given the larger client size below.
  form_.setBorderStyle(ui::BorderStyle::Sizeable);
  // The install button made wider at run time, 6 pixels left of cancel.
  auto& install = get<ui::TButton>("installBtn");
  auto& cancel = get<ui::TButton>("cancelBtn");
  // The install button is widened at run time. With cancel at 268, it goes to 268 - 115 - 6 = 147,
  // which sets up the 6-pixel gap that its anchor must keep.
  install.setWidth(115);
  install.setLeft(cancel.left() - install.width() - 6);
  // The client area becomes 492 by 366, and formResize moves buttonPanel to {0, 303, 492, 63}.
  setClientSize(form_, 492, 366);
  ui::application().processMessages();

  // The panel's top is 366 - 63 = 303.
  expectBounds(bounds("buttonPanel"), 0, 366 - 63, 492, 63);
  // cancel keeps its 2 pixels to the panel's right edge, install its 6 to
  // cancel; the progress bar stretches, keeping both its edges.
  expectBounds(bounds("cancelBtn"), 492 - 2 - 80, 36, 80, 25);
  // Cancel moves to 410 and install to 410 - 6 - 115 = 289. The progress bar keeps its left of 1
  // and its 2-pixel right gap (1 + 347 = 348 of 350), giving a width of 492 - 3 = 489.
  expectBounds(bounds("installBtn"), 492 - 2 - 80 - 6 - 115, 36, 115, 25);
  expectBounds(bounds("progressBar"), 1, 20, 492 - 3, 11);
  // contentPanel sits on the form itself and grows by exactly the amount the client width grew.
  EXPECT_EQ(bounds("contentPanel").width, 352 + (492 - designClientWidth));
  EXPECT_GT(form_.resizes, 0);
}

TEST_F(Controls, ClicksAndAcceleratorsReachTheHandlerTheEventTableNames) {
  // The driver finds the button by its shown text. The click arrives as a message, so it is
  // counted only once messages have been handled.
  ASSERT_TRUE(uidriver::clickButton(form_.handle(), "Install"));
  ui::application().processMessages();
  EXPECT_EQ(form_.installClicks, 1);
  ASSERT_TRUE(uidriver::clickButton(form_.handle(), "Cancel"));
  ui::application().processMessages();
  EXPECT_EQ(form_.cancelClicks, 1);
  // The cancel click must not also reach the install handler.
  EXPECT_EQ(form_.installClicks, 1);

  // Alt+I, as the keyboard's translation posts it to the control in focus.
  get<ui::TButton>("cancelBtn").setFocus();
  PostMessageA(get<ui::TButton>("cancelBtn").handle(), WM_SYSCHAR, 'i', 0);
  ui::application().processMessages();
  EXPECT_EQ(form_.installClicks, 2);
  // The letter alone while a button has the focus.
  PostMessageA(get<ui::TButton>("cancelBtn").handle(), WM_CHAR, 'I', 0);
  ui::application().processMessages();
  EXPECT_EQ(form_.installClicks, 3);

  // A disabled or hidden button is not clicked, by mouse or key.
  get<ui::TButton>("installBtn").setEnabled(false);
  EXPECT_FALSE(uidriver::clickButton(form_.handle(), "Install"));
  PostMessageA(get<ui::TButton>("cancelBtn").handle(), WM_SYSCHAR, 'i', 0);
  ui::application().processMessages();
  EXPECT_EQ(form_.installClicks, 3);
  EXPECT_EQ(form_.doneClicks, 0);
}

TEST_F(Controls, TimerEventReachesItsHandlerWhileItRuns) {
  auto& timer = get<ui::TTimer>("pauseTimer");
  // Enabling starts the timer at the table's interval of 100.
  timer.setEnabled(true);
  // The installer's pause: handle messages until the handler stops it.
  const DWORD giveUp = GetTickCount() + 5000;
  while (timer.enabled() && GetTickCount() < giveUp) ui::application().handleMessage();
  EXPECT_FALSE(timer.enabled());
  // Exactly one tick, because the handler disables the timer on its first call.
  EXPECT_EQ(form_.ticks, 1);
}

TEST_F(Controls, TextBoxShowsAFileAndKeepsItsMinimumHeight) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "ui_controls_licence.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The file mixes a bare LF and a CRLF, and has no final line break.
  std::fputs("LICENCE\nLine two\r\nLine three", f);
  std::fclose(f);

  auto& memo = get<ui::TMemo>("licenseScrollBox");
  // loadFromFile returns 0 on success and a system error code otherwise.
  EXPECT_EQ(memo.loadFromFile(path.c_str()), 0u);
  // Every line break is shown as CRLF, which gives three lines.
  EXPECT_EQ(memo.text(), "LICENCE\r\nLine two\r\nLine three");
  EXPECT_EQ(SendMessageA(memo.handle(), EM_GETLINECOUNT, 0, 0), 3);
  // With the file gone, the load fails with ERROR_FILE_NOT_FOUND, and the text already shown is
  // kept.
  DeleteFileA(path.c_str());
  EXPECT_EQ(memo.loadFromFile(path.c_str()), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(memo.text(), "LICENCE\r\nLine two\r\nLine three");

  // constrained({0, 103}) sets a minimum height of 103, so 50 is raised to 103, while 120 is above
  // it and kept.
  memo.setHeight(50);
  EXPECT_EQ(memo.height(), 103);
  memo.setHeight(120);
  EXPECT_EQ(memo.height(), 120);
}

TEST_F(Controls, ProgressBarRangeStepAndPosition) {
  // The table's range gives min 0, max 100, step 1 and position 0.
  auto& bar = get<ui::TProgressBar>("progressBar");
  EXPECT_EQ(bar.min(), 0);
  EXPECT_EQ(bar.max(), 100);
  EXPECT_EQ(bar.step(), 1);
  EXPECT_EQ(bar.position(), 0);
  // With max set to 10, two steps of 1 give position 2, and PBM_GETPOS confirms that the window
  // itself agrees.
  bar.setMax(10);
  bar.stepIt();
  bar.stepIt();
  EXPECT_EQ(bar.position(), 2);
  EXPECT_EQ(SendMessageA(bar.handle(), PBM_GETPOS, 0, 0), 2);
  // Setting the position to max gives 10, and it can then return to 0.
  bar.setPosition(bar.max());
  EXPECT_EQ(bar.position(), 10);
  bar.setPosition(0);
  EXPECT_EQ(bar.position(), 0);
}

TEST_F(Controls, FormBorderSwitchesAndMinimumSizeHolds) {
  const int width = form_.width();
  const int height = form_.height();
  const int clientWidth = form_.clientWidth();
  // Switching to Sizeable keeps the outer size, so the thicker frame takes space from the client
  // width.
  form_.setBorderStyle(ui::BorderStyle::Sizeable);
  EXPECT_NE(GetWindowLongA(form_.handle(), GWL_STYLE) & WS_THICKFRAME, 0);
  EXPECT_EQ(form_.width(), width);
  EXPECT_EQ(form_.height(), height);
  EXPECT_LT(form_.clientWidth(), clientWidth);

  // The constraint sets a minimum of 359 by 340. The width of 352 is raised to 359 at once, while
  // the height of 370 is above 340 and stays.
  form_.setConstraints({359, 340});
  EXPECT_EQ(form_.width(), 359);
  EXPECT_EQ(form_.height(), 370);
  // A size below the minimum is clamped to exactly 359 by 340.
  form_.setSize(200, 100);
  EXPECT_EQ(form_.width(), 359);
  EXPECT_EQ(form_.height(), 340);
  // The user's dragging is held at the same size.
  MINMAXINFO limits{};
  // WM_GETMINMAXINFO is asked directly, to show that the minimum tracking size, and so dragging,
  // holds at least the constraint.
  SendMessageA(form_.handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_GE(limits.ptMinTrackSize.x, 359);
  EXPECT_GE(limits.ptMinTrackSize.y, 340);
  // Sizes above the minimum pass unchanged, and switching back to Single keeps that width.
  form_.setSize(500, 400);
  EXPECT_EQ(form_.width(), 500);

  form_.setBorderStyle(ui::BorderStyle::Single);
  EXPECT_EQ(GetWindowLongA(form_.handle(), GWL_STYLE) & WS_THICKFRAME, 0);
  EXPECT_EQ(form_.width(), 500);
}

TEST_F(Controls, FormHandlersRunForShowResizeAndClose) {
  // One show, from the fixture's SetUp.
  EXPECT_EQ(form_.shows, 1);
  const int resizes = form_.resizes;
  // One size change runs formResize exactly once.
  form_.setSize(400, 380);
  EXPECT_EQ(form_.resizes, resizes + 1);

  // The query is refused: it is asked once, formClose does not run and the form stays visible.
  form_.allowClose = false;
  form_.close();
  EXPECT_EQ(form_.closeQueries, 1);
  EXPECT_EQ(form_.closes, 0);
  EXPECT_TRUE(form_.visible());
  form_.allowClose = true;
  // Once allowed, formClose runs and the form is hidden. show() brings it back and counts a second
  // show.
  form_.close();
  EXPECT_EQ(form_.closes, 1);
  EXPECT_FALSE(form_.visible());
  form_.show();
  EXPECT_EQ(form_.shows, 2);
}

TEST_F(Controls, FormColourChangesWhereNoControlCovers) {
  // Between the text box (ends at 255) and the button panel (from 279).
  EXPECT_EQ(uidriver::capture(form_.handle()).at(20, 265), rgbOf(GetSysColor(COLOR_BTNFACE)));
  // Repaints the uncovered strip white at the same point.
  form_.setColour(ui::SystemColour::White);
  EXPECT_EQ(uidriver::capture(form_.handle()).at(20, 265), 0xFFFFFFu);
}

TEST_F(Controls, ApplicationComesToTheFrontAndAControlTakesTheFocus) {
  // Another program's window in front (the desktop's, in Wine's own
  // process) takes the input away first.
  SetForegroundWindow(GetDesktopWindow());
  ui::application().processMessages();
  // The desktop taking the foreground leaves the application inactive.
  EXPECT_FALSE(ui::application().active());
  // bringToFront makes the application active again, with the form as the foreground window.
  ui::application().bringToFront();
  ui::application().processMessages();
  EXPECT_TRUE(ui::application().active());
  EXPECT_EQ(GetForegroundWindow(), form_.handle());
  auto& cancel = get<ui::TButton>("cancelBtn");
  // Focus moves to cancel alone; install does not have it.
  cancel.setFocus();
  EXPECT_TRUE(cancel.focused());
  EXPECT_FALSE(get<ui::TButton>("installBtn").focused());
}

// Counts right-button presses and menu requests that reach a window.
struct RightClickSpy {
  // Counts shared by every watched window, kept across tests.
  static inline int presses = 0;
  static inline int menus = 0;
  // One saved window procedure for each template index, so three windows can be watched at once
  // without overwriting each other's.
  static inline WNDPROC original[3] = {};
  template <int N>
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) ++presses;
    if (message == WM_CONTEXTMENU) ++menus;
    return CallWindowProcA(original[N], window, message, wParam, lParam);
  }
  template <int N>
  static void watch(HWND window) {
    original[N] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc<N>)));
  }
};

class DiscardRightPress : public ui::MessageHook {
 public:
  // Marks only the right-button press as handled; the release and everything else go on to
  // dispatch.
  void onMessage(MSG& message, bool& handled) override { handled = message.message == WM_RBUTTONDOWN; }
};

TEST_F(Controls, RightClickOnPictureTextBoxAndButtonDoesNothingWhenTheHookDiscardsThePress) {
  const std::string picture = picture_files::path("bmp24.bmp");
  // A picture is loaded so the image window has content under the press.
  ASSERT_EQ(get<ui::TImage>("bmpPanel").loadPicture(picture.c_str()), ui::PictureError::None);
  HWND targets[] = {get<ui::TImage>("bmpPanel").handle(), get<ui::TMemo>("licenseScrollBox").handle(),
                    get<ui::TButton>("installBtn").handle()};
  // Each target gets its own slot.
  RightClickSpy::watch<0>(targets[0]);
  RightClickSpy::watch<1>(targets[1]);
  RightClickSpy::watch<2>(targets[2]);
  DiscardRightPress hook;
  // The press is posted rather than sent, so it passes through the application's message loop,
  // where the hook sits.
  ui::application().setMessageHook(&hook);
  for (HWND target : targets) {
    PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PostMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ui::application().processMessages();
  }
  // Removed before the local hook goes out of scope, so later message handling does not reach it.
  ui::application().setMessageHook(nullptr);
  // No press reached any window, so there was no click on install and no open window of the
  // searched class. Install did not take the focus, and the text box, never loaded on this form,
  // is still empty.
  EXPECT_EQ(RightClickSpy::presses, 0);
  EXPECT_EQ(form_.installClicks, 0);
  EXPECT_EQ(FindWindowA("#32768", nullptr) != nullptr && IsWindowVisible(FindWindowA("#32768", nullptr)), false)
      << "a context menu opened";
  EXPECT_FALSE(get<ui::TButton>("installBtn").focused());
  EXPECT_EQ(get<ui::TMemo>("licenseScrollBox").text(), "");
}

// Pictures, each in an image of its own size, read back from the window
// and compared with the pixels decoded independently on the host.
class ShownPicture : public ::testing::TestWithParam<picture_files::PictureCase> {
 protected:
  // Initialised once per suite, as plain fixtures do not share the Controls suite setup.
  static void SetUpTestSuite() { ui::application().initialize(); }
};

// clientSized makes 200 by 120 the client size.
constexpr ui::FormDesc kPictureForm =
    ui::form("pictureForm", {400, 20, 200, 120}).clientSized().bordered(ui::BorderStyle::Single, ui::SystemMenu);
// The two rows differ in picture's second setting and in colour. The stretch test shows the first
// drawn stretched and the second centred on white.
constexpr ui::ControlDesc kPictureControls[] = {
    ui::control(ControlKind::Image, "image", {4, 4, 10, 10}).picture({true, true}),
    ui::control(ControlKind::Image, "centred", {4, 60, 33, 29})
        .picture({true, false})
        .coloured(ui::SystemColour::White),
};

class PictureForm : public ui::TForm {
 public:
  PictureForm() : TForm(kPictureForm, kPictureControls) {}
};

TEST_P(ShownPicture, ShowsThePixelsOfThePicture) {
  const std::string file = GetParam().file;
  // The expected pixels come from the .ppm of the same stem, cut at the first dot: "bmp24.bmp"
  // reads "bmp24.ppm".
  const Pixels expected = picture_files::readPpm(file.substr(0, file.find('.')) + ".ppm");
  PictureForm form;
  ASSERT_EQ(form.create(ui::application().handle()), 0);
  form.show();
  auto& image = form.control<ui::TImage>("image");
  // The image is sized to the picture, so it is shown one to one and no stretching enters the
  // comparison.
  image.setBounds({4, 4, expected.width, expected.height});
  ASSERT_EQ(image.loadPicture(picture_files::path(file).c_str()), ui::PictureError::None);
  EXPECT_EQ(image.picture().width(), expected.width);
  const uidriver::Capture shot = uidriver::capture(image.handle());
  Pixels shown;
  shown.width = shot.width;
  shown.height = shot.height;
  // Each captured 0xRRGGBB value is split into its three bytes, to match the decoded pixels.
  for (std::uint32_t px : shot.pixels) {
    shown.rgb.push_back(
        {static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 8), static_cast<std::uint8_t>(px)});
  }
  ASSERT_EQ(shown.width, expected.width);
  ASSERT_EQ(shown.height, expected.height);
  const picture_files::Difference d = picture_files::compare(shown, expected);
  // Exact cases must match every pixel, while lossy cases are held to the largest and the mean
  // difference allowed for JPEG.
  if (GetParam().exact) {
    EXPECT_EQ(d.largest, 0);
  } else {
    EXPECT_LE(d.largest, picture_files::kJpegLargestDifference);
    EXPECT_LE(d.mean, picture_files::kJpegMeanDifference);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ShownPicture, ::testing::ValuesIn(picture_files::kShownPictures),
                         [](const auto& param) { return picture_files::caseName(param.param.file); });

TEST_F(Controls, PictureIsStretchedToTheImageOrCentredInIt) {
  PictureForm form;
  ASSERT_EQ(form.create(ui::application().handle()), 0);
  form.show();
  const Pixels source = picture_files::readPpm("bmp24.ppm");
  auto& image = form.control<ui::TImage>("image");
  // Twice as wide and three times as tall, so each source pixel covers a 2 by 3 block.
  image.setBounds({4, 4, source.width * 2, source.height * 3});
  ASSERT_EQ(image.loadPicture(picture_files::path("bmp24.bmp").c_str()), ui::PictureError::None);
  const uidriver::Capture stretched = uidriver::capture(image.handle());
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const picture_files::Rgb c = source.at(x, y);
      const std::uint32_t want = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
      // Samples each block at (2x+1, 3y+1), inside it and away from its edges; for example, source
      // pixel 0,0 is read at 1,1.
      ASSERT_EQ(stretched.at(2 * x + 1, 3 * y + 1), want) << x << "," << y;
    }
  }
  auto& centred = form.control<ui::TImage>("centred");
  // The centred image is 33 by 29. Point 10,10 is expected to be the picture's top-left pixel,
  // while 9,9 and 23,19 lie just outside the picture, on the white background.
  ASSERT_EQ(centred.loadPicture(picture_files::path("bmp24.bmp").c_str()), ui::PictureError::None);
  const uidriver::Capture middle = uidriver::capture(centred.handle());
  const picture_files::Rgb corner = source.at(0, 0);
  EXPECT_EQ(middle.at(10, 10), static_cast<std::uint32_t>(corner.r << 16 | corner.g << 8 | corner.b));
  EXPECT_EQ(middle.at(9, 9), 0xFFFFFFu);
  EXPECT_EQ(middle.at(23, 19), 0xFFFFFFu);
}

class DamagedPicture : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ui::application().initialize(); }
};

TEST_P(DamagedPicture, FailsAndLeavesTheImageEmptyAndTheWindowWorking) {
  PictureForm form;
  ASSERT_EQ(form.create(ui::application().handle()), 0);
  form.show();
  auto& image = form.control<ui::TImage>("centred");
  // A good picture is loaded first, so the failing load must be seen to clear it.
  ASSERT_EQ(image.loadPicture(picture_files::path("bmp24.bmp").c_str()), ui::PictureError::None);
  // The failed load leaves the image empty rather than keeping the earlier picture.
  EXPECT_NE(image.loadPicture(picture_files::path(GetParam()).c_str()), ui::PictureError::None);
  EXPECT_TRUE(image.picture().empty());
  ui::application().processMessages();
  const uidriver::Capture shot = uidriver::capture(image.handle());
  // Only the white background is drawn, and the form still exists afterwards.
  EXPECT_EQ(shot.at(16, 14), 0xFFFFFFu);
  EXPECT_TRUE(IsWindow(form.handle()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedPicture, ::testing::ValuesIn(picture_files::kDamagedPictures),
                         [](const auto& param) { return picture_files::caseName(param.param); });

TEST(PictureFile, MissingFileOrUnknownExtensionFails) {
  ui::TPicture picture;
  // A path that cannot be read gives Unreadable. An existing file whose extension the loader does
  // not take gives UnknownFormat, and the picture stays empty.
  EXPECT_EQ(picture.loadFromFile("C:\\no such folder\\installer.BMP"), ui::PictureError::Unreadable);
  EXPECT_EQ(picture.loadFromFile(picture_files::path("bmp24.ppm").c_str()), ui::PictureError::UnknownFormat);
  EXPECT_TRUE(picture.empty());
}
}  // namespace
