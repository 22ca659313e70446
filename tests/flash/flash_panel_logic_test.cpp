// The movie panel's work under Wine, in a plain child window standing in for
// the panel control: movies read, checked against the stand-in player (7),
// played with the player's calls in their order, closed and played again,
// the movie's ALLOWSCALE command, and every failure a code.
#include "flash/flash_panel_logic.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activex_test_support.h"
#include "flash/VLM_FlashUtils.h"
#include "flash/swf_format.h"
#include "swf_test_movies.h"
#include "tests/support/case_name.h"
#include "tools/flash_standin/standin_env.h"

namespace {

using Lines = std::vector<std::string>;

// TestPanel registers this class name on every construction. After the first test, RegisterClassA
// fails because the class already exists, and CreateWindowExA uses the existing registration,
// which has the same procedure.
const char kPanelClass[] = "SaverTestFlashPanel";

// Paints the panel's background itself, using the colour kept in the window's GWL_USERDATA.
// Returning 1 from WM_ERASEBKGND marks the background as erased. Every other message goes to
// DefWindowProcA.
LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT area;
    GetClientRect(window, &area);
    // The constructor stores white here and turnBlack stores black, so the colour a test reads
    // tells it which of the two ran last.
    const COLORREF colour = static_cast<COLORREF>(GetWindowLongA(window, GWL_USERDATA));
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A child window that fills itself with the colour it is given.
class TestPanel final : public FlashPanelHost {
 public:
  // Makes a 350 by 150 visible child of the test window. WS_CLIPCHILDREN keeps the background fill
  // from painting over the player window that the panel places inside it.
  explicit TestPanel(HWND parent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = panelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kPanelClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kPanelClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 350, 150, parent,
                              nullptr, wc.hInstance, nullptr);
    // Starting white keeps the panel's own colour distinct from both the closed panel's black and
    // any movie background used below.
    SetWindowLongA(window_, GWL_USERDATA, static_cast<LONG>(RGB(255, 255, 255)));
  }
  ~TestPanel() { DestroyWindow(window_); }

  HWND panelHandle() const override { return window_; }
  // Stores black, then invalidates with erase so the next paint fills black. ClosedMoviePlaysAgain
  // checks this through pixel after closeMovie.
  void turnBlack() override {
    SetWindowLongA(window_, GWL_USERDATA, static_cast<LONG>(RGB(0, 0, 0)));
    InvalidateRect(window_, nullptr, TRUE);
  }
  // Dispatches at most one message per call, taken from the thread's queue for any window, and
  // returns at once when the queue is empty.
  void handlePendingMessage() override {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Forces a synchronous repaint of the panel and all its children before reading, so the pixel
  // shows the colours as they stand now and not a stale frame.
  COLORREF pixel(int x, int y) const {
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(window_);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window_, dc);
    return colour;
  }

 private:
  HWND window_ = nullptr;
};

// Pause callback for the probe that returns at once, so any pause the probe asks for costs no
// time.
void noPause(std::uint32_t) {}

// The movie holds only a background tag and an End tag, so the colour read back from the panel can
// come only from that background.
swftest::Bytes movieOf(std::uint8_t version, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  swftest::Movie m;
  m.version = version;
  m.tags = swftest::background(r, g, b);
  swftest::append(m.tags, swftest::endTag());
  return swftest::build(m);
}

// The player's calls the panel makes, in the stand-in's record.
const std::vector<std::string> kPanelCalls = {"ScaleMode", "SetVariable", "WMode",     "Menu",    "DoVerb -3",
                                              "Movie=",    "Play",        "DoVerb -1", "StopPlay"};

class FlashPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registration_.ok());
    panel_ = std::make_unique<FlashPanelLogic>(host_);
    panel_->useControlProbe(probe_);
    // Every case starts with ALLOWSCALE obeyed; FlashPanelCommand overrides this per case.
    panel_->enableAllowScale = true;
  }
  void TearDown() override {
    panel_.reset();
    // Zero live sites after the reset means every site the panel made went away with it.
    EXPECT_EQ(flash::liveSiteCount(), 0);
  }

  Lines panelCalls() const { return record_.linesStartingWith(kPanelCalls); }
  std::string file(const char* name, const swftest::Bytes& bytes) { return movies_.file(name, bytes); }
  // Pumps until the stand-in has fired `count` FSCommands.
  void awaitCommands(std::size_t count) {
    // If pumpUntil reports that the count was never reached, the test fails instead of going on
    // with a command that never arrived.
    EXPECT_TRUE(axtest::pumpUntil([&] { return record_.linesStartingWith({"FSCommand "}).size() >= count; }));
  }

  axtest::PlayerClassTurn turn_;
  axtest::Registration registration_{axtest::standinControlPath(7)};
  axtest::CallRecord record_;
  axtest::TestWindow window_{400, 200};
  TestPanel host_{window_.handle()};
  FlashControlProbe probe_{&noPause};
  swftest::ScratchFolder movies_;
  std::unique_ptr<FlashPanelLogic> panel_;
};

// A version 8 movie meets player 7, so the panel gives PlayerTooOldForMovie and creates no
// control. The movie's header was still read, because movie() reports version 8, and none of the
// panel's own player calls appear.
TEST_F(FlashPanelTest, MovieNewerThanThePlayerIsRefusedWithoutAControl) {
  const std::string path = file("eight.swf", movieOf(8, 1, 2, 3));
  EXPECT_EQ(panel_->playMovie(path), err::PlayerTooOldForMovie);
  EXPECT_EQ(panel_->flashControl(), nullptr);
  EXPECT_EQ(panel_->movie().swfVersion, 8);
  EXPECT_TRUE(panelCalls().empty());
  // Only the probe's control was made, unplaced, to ask its version.
  EXPECT_EQ(record_.linesStartingWith({"CreateInstance"}).size(), 1u);
  // With neither SetClientSite nor DoVerb in the record, the probe's instance was never placed on
  // a site.
  EXPECT_TRUE(record_.linesStartingWith({"SetClientSite", "DoVerb"}).empty());

  // The same path again does nothing, although it failed.
  const std::size_t before = record_.lines().size();
  EXPECT_EQ(panel_->playMovie(path), err::Success);
  EXPECT_EQ(panel_->playMovie(""), err::Success);
  EXPECT_EQ(record_.lines().size(), before);
}

// The order checked is: scale mode, the Align variable, window mode and menu set, then the control
// hidden (OLEIVERB_HIDE, -3) before it is given the movie, then Play and shown (OLEIVERB_SHOW,
// -1). StopPlay is absent because the movie is still playing.
TEST_F(FlashPanelTest, MovieOfThePlayersVersionPlaysWithTheCallsInTheirOrder) {
  const std::string path = file("seven.swf", movieOf(7, 0x20, 0x80, 0xC0));
  ASSERT_EQ(panel_->playMovie(path), err::Success);
  ASSERT_NE(panel_->flashControl(), nullptr);
  EXPECT_EQ(panelCalls(), (Lines{"ScaleMode=0", "SetVariable Align=AlClient", "WMode=Opaque", "Menu=false", "DoVerb -3",
                                 "Movie=" + path, "Play", "DoVerb -1"}));
  HWND player = panel_->flashControl()->window();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(IsWindowVisible(player));
  EXPECT_EQ(GetParent(player), host_.panelHandle());
  // The point (175, 75) is the centre of the 350 by 150 panel. It shows the movie's background, so
  // the player window covers the panel there.
  EXPECT_EQ(host_.pixel(175, 75), RGB(0x20, 0x80, 0xC0));
  panel_->focusMovie();
  EXPECT_EQ(GetFocus(), player);
}

// A compressed version 6 movie. The control still receives the original path in its single Movie=
// line, while a plain copy is written under kUncompressedName in the panel's inflate folder.
// Version and background are reported from the movie. Destroying the panel removes the folder and
// deactivates the control exactly once.
TEST_F(FlashPanelTest, CompressedMoviePlaysFromItsOwnFileAndItsCopyGoesWithThePanel) {
  const std::string path = file("packed.swf", swftest::compressMovie(movieOf(6, 9, 8, 7)));
  ASSERT_EQ(panel_->playMovie(path), err::Success);
  EXPECT_EQ(panel_->movie().swfVersion, 6);
  EXPECT_EQ(panel_->movie().backgroundRed, 9);
  const Lines movies = record_.linesStartingWith({"Movie="});
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_EQ(movies[0], "Movie=" + path);
  const std::string folder = panel_->inflateFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(GetFileAttributesA((folder + swf::kUncompressedName).c_str()), INVALID_FILE_ATTRIBUTES);

  panel_.reset();
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(record_.linesStartingWith({"InPlaceDeactivate"}).size(), 1u);
}

// closeMovie drops the control, clears the file name, turns the host black and leaves no live
// site. Playing again sends the same path a second time. The single StopPlay comes from the close,
// and the pixel shows the movie's yellow again.
TEST_F(FlashPanelTest, ClosedMoviePlaysAgainAndThePanelIsBlackInBetween) {
  const std::string path = file("again.swf", movieOf(7, 0xFF, 0xFF, 0x00));
  ASSERT_EQ(panel_->playMovie(path), err::Success);
  panel_->closeMovie();
  EXPECT_EQ(panel_->flashControl(), nullptr);
  EXPECT_TRUE(panel_->swfFilename().empty());
  EXPECT_EQ(host_.pixel(175, 75), RGB(0, 0, 0));
  EXPECT_EQ(flash::liveSiteCount(), 0);

  ASSERT_EQ(panel_->playMovie(path), err::Success);
  ASSERT_NE(panel_->flashControl(), nullptr);
  EXPECT_EQ(record_.linesStartingWith({"Movie="}), (Lines{"Movie=" + path, "Movie=" + path}));
  EXPECT_EQ(record_.linesStartingWith({"StopPlay"}).size(), 1u);
  EXPECT_EQ(host_.pixel(175, 75), RGB(0xFF, 0xFF, 0x00));
}

// The last line among StopPlay and Movie= is the second movie's, so the first control was stopped
// before the second was given its movie. One live site remains, which shows the first was
// released.
TEST_F(FlashPanelTest, AnotherMovieReplacesTheControl) {
  ASSERT_EQ(panel_->playMovie(file("one.swf", movieOf(5, 1, 1, 1))), err::Success);
  const std::string second = file("two.swf", movieOf(7, 2, 2, 2));
  ASSERT_EQ(panel_->playMovie(second), err::Success);
  EXPECT_EQ(record_.linesStartingWith({"StopPlay", "Movie="}).back(), "Movie=" + second);
  EXPECT_EQ(record_.linesStartingWith({"StopPlay"}).size(), 1u);
  EXPECT_EQ(flash::liveSiteCount(), 1);
}

// No file read fails for an absent movie: the panel creates the control and hands it the path all
// the same.
TEST_F(FlashPanelTest, MissingFileIsGivenToTheControl) {
  const std::string path = movies_.path() + "absent.swf";
  EXPECT_EQ(panel_->playMovie(path), err::Success);
  ASSERT_NE(panel_->flashControl(), nullptr);
  EXPECT_EQ(record_.linesStartingWith({"Movie="}), (Lines{"Movie=" + path}));
}

struct FailureCase {
  const char* name;
  swftest::Bytes movie;
  const wchar_t* failingCall;  // in the stand-in
  InstallError expected;
  bool controlMade;
};

// A CWS header with version 7 and a length of 0x40, followed by text that isn't a zlib stream, so
// expansion fails with MovieInflateError.
swftest::Bytes notZlib() {
  swftest::Bytes bytes = {'C', 'W', 'S', 7, 0x40, 0, 0, 0};
  swftest::append(bytes, swftest::bytesOf("not zlib at all"));
  return bytes;
}

// Keeps the 8-byte header and only four bytes after it, so reading the movie runs past the end of
// the file.
swftest::Bytes cutShort() {
  swftest::Bytes bytes = movieOf(7, 1, 2, 3);
  bytes.resize(12);
  return bytes;
}

const FailureCase kFailures[] = {
    {"NotAMovie", swftest::bytesOf("GIF89a and more"), L"", err::MovieBadSignature, false},
    {"CutShort", cutShort(), L"", err::MovieReadBeyondEnd, false},
    {"VersionTooOld", movieOf(2, 1, 2, 3), L"", err::MovieVersionTooOld, false},
    {"CompressedButNotZlib", notZlib(), L"", err::MovieInflateError, false},
    {"PlayRaises", movieOf(7, 1, 2, 3), L"Play", err::PlayerControlFailed, true},
    {"MovieRaises", movieOf(7, 1, 2, 3), L"Movie", err::PlayerControlFailed, true},
};

class FlashPanelFailure : public FlashPanelTest, public testing::WithParamInterface<FailureCase> {};

// Nothing is raised: the start-up gets a code and installs without the
// window.
TEST_P(FlashPanelFailure, EndsWithACode) {
  const FailureCase& c = GetParam();
  bool found = false;
  std::int32_t major = 0;
  // found and major receive the probe's answer, which this test doesn't examine.
  ASSERT_EQ(probe_.probeFlashControl(1, found, major), err::Success);  // before a call may fail
  axtest::ScopedEnvironment failing(standin::kFailVariable, c.failingCall);
  EXPECT_EQ(panel_->playMovie(file("failing.swf", c.movie)), c.expected);
  EXPECT_EQ(panel_->flashControl() != nullptr, c.controlMade);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashPanelFailure, testing::ValuesIn(kFailures), CaseName());

struct CommandCase {
  const char* name;
  bool enabled;
  const wchar_t* script;
  std::int32_t allowScale;
};

// The movie carries no command of its own: allowScale starts at -1.
const CommandCase kCommands[] = {
    {"AllowScaleTrue", true, L"allowscale=true", 1},
    {"AllowScaleFalseAnyCase", true, L"ALLOWSCALE=False", 0},
    {"AllowScaleOtherValue", true, L"AllowScale=yes", 0},
    {"NotEnabled", false, L"allowscale=true", -1},
    {"FullScreenChangesNothing", true, L"fullscreen=true", -1},
};

class FlashPanelCommand : public FlashPanelTest, public testing::WithParamInterface<CommandCase> {};

// The command's name matches in any case. A value of true gives 1, and any other value, such as
// False or yes, gives 0. When the feature is disabled, or the command is fullscreen, both fields
// stay -1.
TEST_P(FlashPanelCommand, OnlyAllowScaleIsObeyedAndOnlyWhenEnabled) {
  const CommandCase& c = GetParam();
  panel_->enableAllowScale = c.enabled;
  axtest::ScopedEnvironment script(standin::kFSCommandVariable, c.script);
  ASSERT_EQ(panel_->playMovie(file("commands.swf", movieOf(7, 0, 0, 0))), err::Success);
  EXPECT_EQ(panel_->movie().allowScale, -1);
  EXPECT_EQ(panel_->movie().fullScreen, -1);
  awaitCommands(1);
  EXPECT_EQ(panel_->movie().allowScale, c.allowScale);
  EXPECT_EQ(panel_->movie().fullScreen, -1);
}

INSTANTIATE_TEST_SUITE_P(Commands, FlashPanelCommand, testing::ValuesIn(kCommands), CaseName());

}  // namespace
