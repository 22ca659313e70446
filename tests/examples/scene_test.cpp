// The sample module's windows under Wine: "/s" covers the screen with the
// movie's colour and its name and ends at input; "/p" draws into the
// window it is given and ends with it; with a player registered the movie
// panel plays the main movie; "/c" shows the settings it found.
#include <gtest/gtest.h>

#include "tests/examples/installed_saver.h"
#include "tests/flash/activex_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using sample::InstalledSaver;

struct EndingCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

const EndingCase kEndings[] = {
    {"Key", WM_KEYDOWN, VK_SPACE},
    {"SystemKey", WM_SYSKEYDOWN, VK_MENU},
    {"LeftButton", WM_LBUTTONDOWN, MK_LBUTTON},
    {"RightButton", WM_RBUTTONDOWN, MK_RBUTTON},
};

class FullScreen : public testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override {
    process_ = saver_.start("/s");
    ASSERT_TRUE(process_);
    window_ = uidriver::waitForWindow(saver_.name(), uidriver::kDefaultTimeoutMs, process_->id());
    ASSERT_NE(window_, nullptr);
  }

  // A move to (dx, dy) from where the pointer is (the window covers the
  // screen: its client positions are screen positions).
  void moveBy(int dx, int dy) const {
    POINT at{};
    GetCursorPos(&at);
    PostMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + dx, at.y + dy));
  }

  InstalledSaver saver_{"Sample Screen"};
  std::optional<uidriver::Process> process_;
  HWND window_ = nullptr;
};

TEST_P(FullScreen, ShowsTheSkyAndTheNameUntilInput) {
  const uidriver::Geometry g = uidriver::windowGeometry(window_);
  EXPECT_EQ(g.left, 0);
  EXPECT_EQ(g.top, 0);
  EXPECT_EQ(g.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(g.height, GetSystemMetrics(SM_CYSCREEN));
  // The screen shows the window a little after it is made: the sky, and
  // the name in white somewhere along the middle row.
  const auto lettered = [](const uidriver::Capture& c) {
    for (int x = 0; x < c.width; ++x) {
      if (c.at(x, c.height / 2) == 0xFFFFFF) return true;
    }
    return false;
  };
  uidriver::Capture shown;
  EXPECT_TRUE(uidriver::waitUntil([&] {
    shown = uidriver::capture(window_);
    return shown.width > 20 && shown.at(5, 5) == sample::kSkyColour && lettered(shown);
  }));
  ASSERT_GT(shown.width, 20);
  EXPECT_EQ(shown.at(shown.width - 5, shown.height - 5), sample::kSkyColour);

  PostMessageA(window_, GetParam().message, GetParam().wParam, 0);
  EXPECT_EQ(process_->waitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Input, FullScreen, testing::ValuesIn(kEndings), CaseName());

TEST_F(FullScreen, SmallMovesDoNotEndItALargerOneDoes) {
  moveBy(0, 0);
  moveBy(2, -3);
  moveBy(-4, 4);
  EXPECT_FALSE(process_->waitForExit(300));
  moveBy(40, 0);
  EXPECT_EQ(process_->waitForExit(), 0u);
}

// A window of this test that the preview is drawn into, as the display
// control panel's little screen.
class PreviewHost {
 public:
  PreviewHost() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SamplePreviewHost";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200,
                              160, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~PreviewHost() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  PreviewHost(const PreviewHost&) = delete;
  PreviewHost& operator=(const PreviewHost&) = delete;
  HWND handle() const { return window_; }
  void destroy() {
    DestroyWindow(window_);
    window_ = nullptr;
  }

 private:
  HWND window_ = nullptr;
};

TEST(Preview, FillsTheGivenWindowAndEndsWithIt) {
  InstalledSaver saver("Sample Preview");
  PreviewHost host;
  ASSERT_NE(host.handle(), nullptr);
  auto process = saver.start("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(host.handle())));
  ASSERT_TRUE(process);
  HWND preview = nullptr;
  // The preview's creation waits for this thread to take its messages.
  ASSERT_TRUE(axtest::pumpUntil([&] { return (preview = GetWindow(host.handle(), GW_CHILD)) != nullptr; }));
  axtest::pumpUntil([&] { return IsWindowVisible(preview) != FALSE; });
  RECT client{};
  GetClientRect(host.handle(), &client);
  const uidriver::Geometry g = uidriver::clientGeometry(preview);
  EXPECT_EQ(g.width, client.right);
  EXPECT_EQ(g.height, client.bottom);
  // Its pixels are not checked here: Wine does not show a window of one
  // process inside another's on the screen (the full-screen test checks
  // what the scene paints).
  char className[64] = {};
  GetClassNameA(preview, className, sizeof className);
  EXPECT_STREQ(className, "SampleSaverScene");

  host.destroy();
  std::optional<DWORD> code;
  axtest::pumpUntil([&] { return (code = process->waitForExit(0)).has_value(); });
  EXPECT_EQ(code, 0u);
}

TEST(WithAPlayer, TheMoviePanelPlaysTheMainMovie) {
  axtest::PlayerClassTurn turn;
  axtest::Registration player(axtest::standinControlPath(7));
  ASSERT_TRUE(player.ok());
  axtest::CallRecord record;
  InstalledSaver saver("Sample Player");
  auto process = saver.start("/s");
  ASSERT_TRUE(process);
  HWND window = uidriver::waitForWindow(saver.name(), uidriver::kDefaultTimeoutMs, process->id());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(uidriver::waitUntil([&] { return !record.linesStartingWith({"Play"}).empty(); }));
  EXPECT_EQ(record.linesStartingWith({"Movie="}), std::vector<std::string>{"Movie=" + saver.folder() + "night.swf"});
  PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(process->waitForExit(), 0u);
}

TEST(Settings, ShowTheMovieAndCloseWithOK) {
  InstalledSaver saver("Sample Settings");
  auto process = saver.start("/c");
  ASSERT_TRUE(process);
  HWND form = uidriver::waitForWindow(saver.name() + " Settings", uidriver::kDefaultTimeoutMs, process->id());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(uidriver::text(uidriver::findControl(form, "movieLabel")), "Movie: night.swf");
  EXPECT_NE(uidriver::text(uidriver::findControl(form, "aboutMemo")).find("sample screen saver"), std::string::npos);
  ASSERT_TRUE(uidriver::clickButton(form, "OK"));
  EXPECT_EQ(process->waitForExit(), 0u);
}

}  // namespace
