// The application object and forms made from tables, in this process.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/screen_cursor.h"

namespace {
// clientSized makes 200 by 100 the client size, placed at 10,20, with a sizeable border.
constexpr ui::FormDesc kForm = ui::form("testForm", {10, 20, 200, 100})
                                   .clientSized()
                                   .bordered(ui::BorderStyle::Sizeable, ui::SystemMenu)
                                   .withCaption("Test form");

// The fill label is client-aligned, so its 10 by 10 is replaced by the whole client area.
constexpr ui::ControlDesc kControls[] = {
    ui::control(ui::ControlKind::Label, "fill", {0, 0, 10, 10})
        .aligned(ui::Align::Client)
        .withCaption("centred")
        .textPlaced(ui::TextAlign::Center, ui::TextLayout::Center),
    ui::control(ui::ControlKind::Label, "status", {2, 3, 120, 13}).hidden().withCaption("status"),
};

// Counts formCreate calls and WM_APP messages, so the tests can see creation and dispatch.
class TestForm : public ui::TForm {
 public:
  TestForm() : TForm(kForm, kControls) {}
  int created = 0;
  int appMessages = 0;

 protected:
  void formCreate() override { ++created; }
  // Claims only WM_APP; every other message returns false, so it is not handled here.
  bool handleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_APP) return false;
    ++appMessages;
    result = 0;
    return true;
  }
};

// Discards WM_APP with wParam 1, lets every other message pass.
class DiscardingHook : public ui::MessageHook {
 public:
  // Counts every WM_APP message the hook sees, whether it is discarded or not.
  int seen = 0;
  void onMessage(MSG& message, bool& handled) override {
    if (message.message != WM_APP) return;
    ++seen;
    // Setting handled stops dispatch, so only the message with wParam 2 reaches the form.
    handled = message.wParam == 1;
  }
};

class FormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::application().initialize(); }
  // The form is created, never shown, with the application's window as owner.
  void SetUp() override { form_.create(ui::application().handle()); }
  TestForm form_;
};

TEST_F(FormTest, ControlsComeFromTheTableAndFormCreateRunsOnce) {
  // formCreate runs exactly once, during create.
  EXPECT_EQ(form_.created, 1);
  EXPECT_EQ(form_.caption(), "Test form");
  EXPECT_EQ(form_.clientWidth(), 200);
  EXPECT_EQ(form_.clientHeight(), 100);
  EXPECT_EQ(form_.left(), 10);
  EXPECT_EQ(form_.top(), 20);

  auto& status = form_.control<ui::TLabel>("status");
  EXPECT_FALSE(status.visible());
  EXPECT_EQ(status.caption(), "status");
  const ui::Bounds b = status.bounds();
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.top, 3);
  EXPECT_EQ(b.width, 120);
  EXPECT_EQ(b.height, 13);
  // findControl returns null for a name the table lacks.
  EXPECT_EQ(form_.findControl("nothing"), nullptr);
}

TEST_F(FormTest, ClientAlignedLabelFollowsTheClientArea) {
  auto& fill = form_.control<ui::TLabel>("fill");
  EXPECT_EQ(fill.bounds().width, 200);
  EXPECT_EQ(fill.bounds().height, 100);
  RECT outer{0, 0, 300, 150};
  // Computes the outer size for a 300 by 150 client area from the form's style.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(form_.handle(), GWL_STYLE)), FALSE, 0);
  SetWindowPos(form_.handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  // The label refills the new client area as soon as SetWindowPos returns, without any message
  // handling in between.
  EXPECT_EQ(fill.bounds().left, 0);
  EXPECT_EQ(fill.bounds().top, 0);
  EXPECT_EQ(fill.bounds().width, 300);
  EXPECT_EQ(fill.bounds().height, 150);
}

// A table row of a kind no control class makes.
constexpr ui::ControlDesc kUnmakeableControls[] = {
    ui::control(ui::ControlKind::Label, "first", {0, 0, 10, 10}),
    ui::control(static_cast<ui::ControlKind>(200), "unknown", {0, 10, 10, 10}),
};

// Its table has a valid first row and a row of an unknown kind, so building the form fails partway
// through.
class UnmakeableForm : public ui::TForm {
 public:
  UnmakeableForm() : TForm(kForm, kUnmakeableControls) {}
  int created = 0;

 protected:
  void formCreate() override { ++created; }
};

TEST(FormCreation, AFormWhoseWindowCannotBeMadeSaysSoAndRunsNoHandler) {
  // An owner that is gone: the system refuses the window.
  HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  TestForm form;
  // create reports failure, keeps no handle and never runs formCreate.
  EXPECT_NE(form.create(gone), 0);
  EXPECT_FALSE(form.hasWindow());
  EXPECT_EQ(form.handle(), nullptr);
  EXPECT_EQ(form.created, 0);
}

TEST(FormCreation, AFormMissingAControlIsNotMadeAndNeverBecomesTheMainForm) {
  // Plain tests have no suite setup, so each initialises the application itself.
  ui::application().initialize();
  UnmakeableForm form;
  // createForm returns err::GeneralFailure. Even the valid first label is not kept, and the form
  // does not become the main form.
  EXPECT_EQ(ui::application().createForm(form), err::GeneralFailure);
  EXPECT_FALSE(form.hasWindow());
  EXPECT_EQ(form.created, 0);
  EXPECT_EQ(form.findControl("first"), nullptr);
  EXPECT_NE(ui::application().mainForm(), &form);
}

TEST_F(FormTest, HookSeesMessagesBeforeDispatchAndMayDiscardThem) {
  DiscardingHook hook;
  ui::application().setMessageHook(&hook);
  PostMessageA(form_.handle(), WM_APP, 1, 0);  // discarded
  PostMessageA(form_.handle(), WM_APP, 2, 0);  // dispatched
  ui::application().processMessages();
  ui::application().setMessageHook(nullptr);
  // The hook sees both messages, but only one is dispatched.
  EXPECT_EQ(hook.seen, 2);
  EXPECT_EQ(form_.appMessages, 1);
}

// Closes itself from its creation handler, as a start-up that ends early
// does.
class SelfClosingForm : public ui::TForm {
 public:
  // The same table, but the form becomes visible as part of create.
  SelfClosingForm() : TForm(kForm.visibleFromCreation(), kControls) {}
  int closes = 0;

 protected:
  // close runs inside create, before the form would first be shown.
  void formCreate() override { close(); }
  void formClose() override { ++closes; }
};

TEST(FormCreation, AVisibleFormClosedByItsCreationHandlerIsNeverShown) {
  ui::application().initialize();
  SelfClosingForm form;
  ASSERT_EQ(form.create(ui::application().handle()), 0);
  // The close ran once during create, and the form ends closed and hidden. A later show() clears
  // closed and shows it.
  EXPECT_EQ(form.closes, 1);
  EXPECT_TRUE(form.closed());
  EXPECT_FALSE(form.visible());
  form.show();
  EXPECT_FALSE(form.closed());
  EXPECT_TRUE(form.visible());
}

TEST_F(FormTest, HourGlassCoversTheFormAndItsControlsThenTheirOwnCursorsReturn) {
  HWND label = form_.control<ui::TLabel>("fill").handle();
  // For WM_SETCURSOR, the low word of lParam is the hit-test code and the high word is the mouse
  // message.
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  {
    // The hourglass lasts for this block only.
    ui::HourGlass busy;
    EXPECT_EQ(ui::screenCursor(), ui::Cursor::HourGlass);
    // The cursor is cleared first, so the check shows that the window itself set the wait cursor.
    SetCursor(nullptr);
    // TRUE means the label set the cursor itself.
    EXPECT_EQ(SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), overClient), TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    SetCursor(nullptr);
    SendMessageA(form_.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form_.handle()), overClient);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  }
  // Once busy is gone, the screen cursor is back to Default and the form sets the arrow again.
  EXPECT_EQ(ui::screenCursor(), ui::Cursor::Default);
  SendMessageA(form_.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form_.handle()), overClient);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(FormTest, MinimizeTakesTheApplicationDownToItsTaskbarButton) {
  // minimize makes the application's own window iconic.
  ui::application().minimize();
  EXPECT_TRUE(IsIconic(ui::application().handle()));
  // Restored so later tests start with the window in its normal state.
  ShowWindow(ui::application().handle(), SW_RESTORE);
}
}  // namespace
