// The host on the stand-in player, registered under the player's class id
// for each test: the calls the movie panel makes arrive in its order, its
// events come back, its window shows the movie, and nothing is left when
// it is destroyed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activex_test_support.h"
#include "flash/activex_host.h"
#include "flash/player_control.h"
#include "swf_test_movies.h"
#include "tests/support/case_name.h"
#include "tools/flash_standin/standin_env.h"

namespace {

using flash::AxControl;
using flash::AxValue;
using Lines = std::vector<std::string>;

// Holds one FSCommand event's command and arguments as they were received.
struct Command {
  std::wstring command;
  std::wstring args;
};

// Collects every FSCommand the control fires, in arrival order, so tests can compare both the
// sequence and the arguments.
class Commands final : public flash::AxEventHandler {
 public:
  void onFSCommand(const wchar_t* command, const wchar_t* args) override { received.push_back({command, args}); }
  std::vector<Command> received;
};

// A movie of 550 x 400 pixels with the given background and commands.
swftest::Bytes movie(std::uint8_t r, std::uint8_t g, std::uint8_t b, const swftest::Bytes& more = {}) {
  // Builds a version 7 movie. The background tag comes first, then any extra tags, and an end tag
  // closes the list. build returns the bytes that tests write to a file.
  swftest::Movie m;
  m.version = 7;
  m.tags = swftest::background(r, g, b);
  swftest::append(m.tags, more);
  swftest::append(m.tags, swftest::endTag());
  return swftest::build(m);
}

class StandinHosted : public testing::Test {
 protected:
  // A failed registration stops the test and reports the control's path.
  void SetUp() override { ASSERT_TRUE(registration_.ok()) << axtest::standinControlPath(7); }
  // After each test no site may still be alive, which catches a control that was not destroyed.
  void TearDown() override { EXPECT_EQ(flash::liveSiteCount(), 0); }

  // The calls a caller makes once the control is created, as the movie
  // panel makes them.
  void startMovie(AxControl& control, const std::string& path) {
    // The expected call list checks this order. The properties and SetVariable come while the
    // control is shown, then it is hidden. The movie is set and played while hidden, and only then
    // is the control shown again.
    EXPECT_EQ(control.putProperty(flash::kScaleModeDispId, AxValue::integer(0)), S_OK);
    EXPECT_EQ(control.call(flash::kSetVariableMethod, {AxValue::string(L"Align"), AxValue::string(L"AlClient")}),
              S_OK);
    EXPECT_EQ(control.putProperty(flash::kWModeDispId, AxValue::string(L"Opaque")), S_OK);
    EXPECT_EQ(control.putProperty(flash::kMenuDispId, AxValue::boolean(false)), S_OK);
    EXPECT_EQ(control.doVerb(OLEIVERB_HIDE), S_OK);
    EXPECT_EQ(control.putProperty(flash::kMovieDispId, AxValue::ansiString(path.c_str())), S_OK);
    EXPECT_EQ(control.call(flash::kPlayMethod), S_OK);
    EXPECT_EQ(control.doVerb(OLEIVERB_SHOW), S_OK);
  }

  axtest::PlayerClassTurn turn_;
  axtest::Registration registration_{axtest::standinControlPath(7)};
  axtest::CallRecord record_;
  axtest::TestWindow parent_;
  swftest::ScratchFolder movies_;
};

TEST_F(StandinHosted, CallsArriveInTheCallersOrderFromCreationToTearDown) {
  const std::string path = movies_.file("order.swf", movie(0, 0, 0));
  Commands events;
  HWND controlWindow = nullptr;
  {
    // The control is scoped to this block, so it has been destroyed by the time IsWindow is
    // checked after the block.
    AxControl control;
    ASSERT_EQ(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 320, 240}), S_OK);
    ASSERT_EQ(control.connectEvents(flash::kPlayerEventsId, events), S_OK);
    startMovie(control, path);
    controlWindow = control.window();
    ASSERT_NE(controlWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(controlWindow));
    AxValue movieNow;
    ASSERT_EQ(control.getProperty(flash::kMovieDispId, movieNow), S_OK);
    std::wstring moviePath;
    ASSERT_TRUE(movieNow.toString(moviePath));
    EXPECT_EQ(moviePath, std::wstring(path.begin(), path.end()));
    EXPECT_EQ(control.call(flash::kStopPlayMethod), S_OK);
    control.destroy();
    EXPECT_EQ(control.finalReleaseCount(), 0u);
  }
  EXPECT_FALSE(IsWindow(controlWindow));
  // Every call but the extents, whose HIMETRIC values follow the screen.
  Lines calls;
  for (const std::string& line : record_.lines()) {
    // rfind from position 0 matches only at the start of the line, so just the SetExtent lines are
    // dropped.
    if (line.rfind("SetExtent ", 0) != 0) calls.push_back(line);
  }
  // The DoVerb numbers are OLE verbs. -5 is the in-place activation during creation, and -3 and -1
  // are the hide and show from startMovie.
  const Lines expected = {
      "CreateInstance",  // OLE's order for a control that wants its site first
      "SetClientSite",
      "InitNew",
      "DoVerb -5",
      "Advise",
      "ScaleMode=0",  // the movie panel's order
      "SetVariable Align=AlClient",
      "WMode=Opaque",
      "Menu=false",
      "DoVerb -3",
      "Movie=" + path,
      "Play",
      "DoVerb -1",
      "get Movie",
      "StopPlay",
      "Unadvise",  // the tear-down
      "InPlaceDeactivate",
      "Close",
      "SetClientSite(null)",
  };
  EXPECT_EQ(calls, expected);
}

struct FiredCase {
  const char* name;
  bool byName;
};

class StandinEvents : public StandinHosted, public testing::WithParamInterface<FiredCase> {};

// Scripted commands first, then the one the movie carries, each with its
// arguments; by the player's DISPID, or after the source asked the sink for
// the name.
TEST_P(StandinEvents, FSCommandsReachTheHandler) {
  // Scripted commands are name=args pairs separated by semicolons. quit= gives an empty argument.
  axtest::ScopedEnvironment script(standin::kFSCommandVariable, L"allowscale=true;quit=");
  // In the ByDispId case this variable is set to an empty string.
  axtest::ScopedEnvironment byName(standin::kFireByNameVariable, GetParam().byName ? L"1" : L"");
  const std::string path = movies_.file("events.swf", movie(0, 0, 0, swftest::command("fullscreen", "false")));
  Commands events;
  AxControl control;
  ASSERT_EQ(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 200, 150}), S_OK);
  ASSERT_EQ(control.connectEvents(flash::kPlayerEventsId, events), S_OK);
  startMovie(control, path);
  // Messages are pumped while waiting, because the events arrive through this thread's message
  // loop.
  ASSERT_TRUE(axtest::pumpUntil([&] { return events.received.size() >= 3; }));
  EXPECT_EQ(events.received[0].command, L"allowscale");
  EXPECT_EQ(events.received[0].args, L"true");
  EXPECT_EQ(events.received[1].command, L"quit");
  EXPECT_EQ(events.received[1].args, L"");
  EXPECT_EQ(events.received[2].command, L"fullscreen");
  EXPECT_EQ(events.received[2].args, L"false");

  // Disconnected: the control fires into nothing.
  control.disconnectEvents();
  // Play is called again after disconnecting. The count staying at three shows that nothing more
  // reached the handler.
  EXPECT_EQ(control.call(flash::kPlayMethod), S_OK);
  axtest::pumpPending();  // the stand-in fires from a message it posts in Play
  EXPECT_EQ(events.received.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Sources, StandinEvents,
                         testing::Values(FiredCase{"ByDispId", false}, FiredCase{"ByName", true}),
                         CaseName());

struct PaintCase {
  const char* name;
  bool compressed;
};

class StandinPaint : public StandinHosted, public testing::WithParamInterface<PaintCase> {};

TEST_P(StandinPaint, WindowShowsTheMovieBackgroundAndFollowsItsBounds) {
  // The colour is 0x20, 0x80, 0xC0. In the compressed case the same movie bytes are compressed
  // before they are written.
  swftest::Bytes bytes = movie(0x20, 0x80, 0xC0);
  if (GetParam().compressed) bytes = swftest::compressMovie(bytes);
  const std::string path = movies_.file("paint.swf", bytes);
  AxControl control;
  ASSERT_EQ(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 200, 150}), S_OK);
  startMovie(control, path);
  // The rectangle is in the parent's client coordinates and is 300 by 225 pixels. It differs from
  // the creation rectangle, so the window has to move and resize.
  const RECT bounds{30, 20, 330, 245};
  ASSERT_EQ(control.setBounds(bounds), S_OK);
  HWND window = control.window();
  ASSERT_NE(window, nullptr);
  // Pending messages are handled before the forced synchronous repaint, so the pixel read below
  // has been painted.
  axtest::pumpPending();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

  RECT placed;
  GetWindowRect(window, &placed);
  // Converts the screen rectangle to the parent's client coordinates by treating the RECT as two
  // POINTs.
  MapWindowPoints(nullptr, parent_.handle(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, bounds.left);
  EXPECT_EQ(placed.top, bounds.top);
  EXPECT_EQ(placed.right, bounds.right);
  EXPECT_EQ(placed.bottom, bounds.bottom);

  HDC dc = GetDC(window);
  // (150, 112) is the centre of the 300 by 225 window, in its own coordinates.
  const COLORREF centre = GetPixel(dc, 150, 112);
  ReleaseDC(window, dc);
  EXPECT_EQ(centre, RGB(0x20, 0x80, 0xC0));

  EXPECT_EQ(control.doVerb(OLEIVERB_HIDE), S_OK);
  EXPECT_FALSE(IsWindowVisible(window));
}

INSTANTIATE_TEST_SUITE_P(Movies, StandinPaint,
                         testing::Values(PaintCase{"Plain", false}, PaintCase{"Compressed", true}),
                         CaseName());

TEST_F(StandinHosted, KeyboardMessagesForItsWindowAreOfferedToTheActiveControl) {
  AxControl control;
  ASSERT_EQ(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 200, 150}), S_OK);
  ASSERT_EQ(control.focus(), S_OK);
  MSG key{control.window(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(flash::translateAcceleratorOfControls(key));  // offered, and the stand-in lets it pass
  MSG elsewhere{parent_.handle(), WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  EXPECT_FALSE(flash::translateAcceleratorOfControls(elsewhere));
  MSG notAKey{control.window(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(flash::translateAcceleratorOfControls(notAKey));
  // Only the key sent to the control's window is recorded: 256 is WM_KEYDOWN and 9 is VK_TAB. The
  // key sent to the parent and the mouse move leave no line.
  EXPECT_EQ(record_.linesStartingWith({"TranslateAccelerator"}), Lines{"TranslateAccelerator 256 9"});
}

TEST_F(StandinHosted, ARaisingCallIsAFailedCall) {
  axtest::ScopedEnvironment fail(standin::kFailVariable, L"Play");
  AxControl control;
  ASSERT_EQ(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 200, 150}), S_OK);
  EXPECT_EQ(control.call(flash::kPlayMethod), E_FAIL);
  EXPECT_EQ(control.call(L"NoSuchMethod"), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(record_.linesStartingWith({"Play"}), (Lines{"Play", "Play raised"}));
}

TEST_F(StandinHosted, AControlThatCannotBeCreatedLeavesNothingBehind) {
  axtest::ScopedEnvironment fail(standin::kFailVariable, L"create");
  AxControl control;
  // Creation is made to fail. The control then stays uncreated, and connectEvents is refused with
  // E_UNEXPECTED.
  EXPECT_TRUE(FAILED(control.create(flash::kPlayerClassId, parent_.handle(), RECT{0, 0, 200, 150})));
  EXPECT_FALSE(control.created());
  Commands events;
  EXPECT_EQ(control.connectEvents(flash::kPlayerEventsId, events), E_UNEXPECTED);
  EXPECT_EQ(record_.lines(), (Lines{"CreateInstance", "CreateInstance refused"}));
}

struct VersionCase {
  const char* name;
  int major;
  long flashVersion;  // what FlashVersion returns: major and minor
};

class StandinVersions : public testing::TestWithParam<VersionCase> {
 protected:
  axtest::PlayerClassTurn turn_;
  axtest::CallRecord record_;
};

// The probe's way: no site, no window, one method.
TEST_P(StandinVersions, FlashVersionOfAnInstanceCreatedWithoutAWindow) {
  axtest::Registration registration(axtest::standinControlPath(GetParam().major));
  ASSERT_TRUE(registration.ok());
  AxControl control;
  ASSERT_EQ(control.createUnplaced(flash::kPlayerClassId), S_OK);
  EXPECT_FALSE(control.placed());
  EXPECT_EQ(control.window(), nullptr);
  AxValue version;
  ASSERT_EQ(control.call(flash::kFlashVersionMethod, {}, &version), S_OK);
  long value = 0;
  ASSERT_TRUE(version.toLong(value));
  EXPECT_EQ(value, GetParam().flashVersion);
  // The major version is in the upper 16 bits. For example, 0x70000 >> 16 is 7.
  EXPECT_EQ(value >> 16, GetParam().major);
  control.destroy();
  EXPECT_EQ(control.finalReleaseCount(), 0u);
  EXPECT_EQ(flash::liveSiteCount(), 0);
  // Neither a site nor a verb: created, initialised, asked, closed.
  EXPECT_EQ(record_.linesStartingWith({"CreateInstance", "InitNew", "SetClientSite", "DoVerb", "FlashVersion", "Close"}),
            (Lines{"CreateInstance", "InitNew", "FlashVersion", "Close"}));
}

INSTANTIATE_TEST_SUITE_P(Builds, StandinVersions,
                         testing::Values(VersionCase{"Player6", 6, 0x60000}, VersionCase{"Player7", 7, 0x70000},
                                         VersionCase{"Player8", 8, 0x80000}, VersionCase{"Player9", 9, 0x90000}),
                         CaseName());

}  // namespace
