// The host on a control nobody on this project wrote: the WebBrowser
// control that Wine ships. Created, activated in place, resized, hidden and
// shown, its events connected, destroyed with no reference left.
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include "activex_test_support.h"
#include "flash/activex_host.h"

namespace {

using flash::AxControl;

RECT rectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class NoEvents final : public flash::AxEventHandler {
 public:
  void onFSCommand(const wchar_t*, const wchar_t*) override { ++calls; }
  int calls = 0;
};

TEST(WebBrowserHosted, ActivatedResizedHiddenShownAndDestroyedWithNoReferenceLeft) {
  axtest::TestWindow parent;
  NoEvents events;
  HWND controlWindow = nullptr;
  {
    AxControl control;
    ASSERT_EQ(control.create(CLSID_WebBrowser, parent.handle(), RECT{10, 10, 210, 160}), S_OK);
    EXPECT_TRUE(control.placed());
    controlWindow = control.window();
    ASSERT_NE(controlWindow, nullptr);
    EXPECT_TRUE(IsChild(parent.handle(), controlWindow));
    EXPECT_TRUE(IsWindowVisible(controlWindow));

    // Its event interface: connected through its connection point, and its
    // type information names its events.
    EXPECT_EQ(control.connectEvents(DIID_DWebBrowserEvents2, events), S_OK);
    DISPID navigated = 0;
    EXPECT_EQ(control.eventDispIdOf(DIID_DWebBrowserEvents2, L"NavigateComplete2", navigated), S_OK);
    EXPECT_EQ(navigated, DISPID_NAVIGATECOMPLETE2);

    const RECT moved{20, 30, 320, 230};
    ASSERT_EQ(control.setBounds(moved), S_OK);
    axtest::pumpPending();
    const RECT now = rectIn(parent.handle(), controlWindow);
    EXPECT_EQ(now.left, moved.left);
    EXPECT_EQ(now.top, moved.top);
    EXPECT_EQ(now.right - now.left, 300);
    EXPECT_EQ(now.bottom - now.top, 200);

    // Shown, then hidden. (Wine's control, shown again after a hide,
    // activates itself anew and overwrites the frame it holds without
    // releasing it: a reference that control leaks, not the host.)
    EXPECT_EQ(control.doVerb(OLEIVERB_SHOW), S_OK);
    EXPECT_TRUE(IsWindowVisible(controlWindow));
    EXPECT_EQ(control.doVerb(OLEIVERB_HIDE), S_OK);
    EXPECT_FALSE(IsWindowVisible(controlWindow));

    // A property through IDispatch, its DISPID found by name.
    DISPID visibleId = DISPID_UNKNOWN;
    ASSERT_EQ(control.dispIdOf(L"Visible", visibleId), S_OK);
    flash::AxValue visible;
    EXPECT_EQ(control.getProperty(visibleId, visible), S_OK);

    control.destroy();
    EXPECT_FALSE(control.created());
    EXPECT_EQ(control.finalReleaseCount(), 0u);
    EXPECT_EQ(flash::liveSiteCount(), 0);
  }
  axtest::pumpPending();
  EXPECT_FALSE(IsWindow(controlWindow));
  EXPECT_EQ(events.calls, 0);
}

TEST(WebBrowserHosted, CreatedWithoutAWindowAndReleased) {
  AxControl control;
  ASSERT_EQ(control.createUnplaced(CLSID_WebBrowser), S_OK);
  EXPECT_FALSE(control.placed());
  EXPECT_EQ(control.window(), nullptr);
  EXPECT_EQ(control.doVerb(OLEIVERB_SHOW), E_UNEXPECTED);
  flash::AxValue busy;
  EXPECT_EQ(control.getProperty(DISPID_READYSTATE, busy), S_OK);
  control.destroy();
  EXPECT_EQ(control.finalReleaseCount(), 0u);
  EXPECT_EQ(flash::liveSiteCount(), 0);
}

TEST(WebBrowserHosted, AClassThatIsNotRegisteredLeavesNothingBehind) {
  axtest::TestWindow parent;
  // {00000000-5A7E-4F1A-8D0B-000000000001}: registered nowhere.
  const CLSID nowhere = {0x00000000, 0x5A7E, 0x4F1A, {0x8D, 0x0B, 0, 0, 0, 0, 0, 1}};
  AxControl control;
  EXPECT_EQ(control.create(nowhere, parent.handle(), RECT{0, 0, 100, 100}), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(control.created());
  EXPECT_EQ(flash::liveSiteCount(), 0);
}

}  // namespace
