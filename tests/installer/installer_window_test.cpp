// The installer window as packages lay it out, read from outside through
// the UI driver: both layouts with every geometry the design fixes, the
// re-layout on resize, captions, pictures, a damaged picture, right clicks.
// Nothing is installed: the window is looked at and left by its Cancel
// button.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "tests/scenarios/scenario_installer.h"
#include "tests/scenarios/scenario_machine.h"
#include "tests/scenarios/scenario_package.h"
#include "tests/scenarios/scenario_paths.h"
#include "tests/scenarios/scenario_player.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"
#include "tests/ui/picture_files.h"
#include "tools/uidriver/uidriver.h"

namespace {

using namespace scenario;
using uidriver::Geometry;

// Each package once for the whole program; the stand-in player 7 stays
// registered so that the start-up finds it at once.
class WindowPackages : public testing::Test {
 protected:
  static void SetUpTestSuite() { player_ = std::make_unique<PlayerSetup>(7); }
  // Runs at the end of each suite derived from this fixture, so the next suite registers the
  // player again and builds its installers afresh.
  static void TearDownTestSuite() {
    player_.reset();
    built_.clear();
  }

  // Cached by `key`, not by spec: a second call with the same key returns the first build even if
  // the spec differs, so callers sharing a key must pass the same spec.
  static std::string installer(const std::string& key, const PackageSpec& spec) {
    auto found = built_.find(key);
    if (found != built_.end()) return found->second;
    return built_[key] = buildInstaller(spec, spec.name + " Setup.exe");
  }

  static PackageSpec picturePackage(const std::string& name, const std::string& picture, bool license) {
    PackageSpec spec = packageNamed(name);
    spec.picture = picture;
    if (license) spec.license = "picture/license.txt";
    return spec;
  }

  // Leaves a ready window by its Cancel button: the program ends and takes
  // its working folder with it.
  static void leave(Installer& run, HWND window) {
    // ASSERT_TRUE returns from leave only, not from the calling test, which goes on after a failed
    // click.
    ASSERT_TRUE(uidriver::clickButton(window, "Cancel"));
    EXPECT_EQ(run.exitCode(), 0u);
    EXPECT_TRUE(workingFolders().empty());
  }

  static std::unique_ptr<PlayerSetup> player_;
  static std::map<std::string, std::string> built_;
};

std::unique_ptr<PlayerSetup> WindowPackages::player_;
std::map<std::string, std::string> WindowPackages::built_;

// Finds the control by its name within the window, then reads its position and size.
Geometry geometryOf(HWND window, const char* control) {
  return uidriver::controlGeometry(uidriver::findControl(window, control));
}

// Each expectation carries `what`, so a failure names the control.
void expectGeometry(const Geometry& g, int left, int top, int width, int height, const char* what) {
  EXPECT_EQ(g.left, left) << what;
  EXPECT_EQ(g.top, top) << what;
  EXPECT_EQ(g.width, width) << what;
  EXPECT_EQ(g.height, height) << what;
}

struct LayoutCase {
  const char* name;
  bool license;
  const char* installCaption;
  int installWidth;
  int clientHeight;
  bool resizable;
};

// The licence layout has the wider install button for its longer caption, the taller client area
// and a resizable frame.
const LayoutCase kLayouts[] = {
    {"Licence", true, "Accept and Install", 115, 321, true},
    {"Plain", false, "Install", 80, 214, false},
};

class WindowLayout : public WindowPackages, public testing::WithParamInterface<LayoutCase> {};

TEST_P(WindowLayout, MatchesTheFormResourceAndItsLayout) {
  const LayoutCase& c = GetParam();
  const std::string name = std::string("Layout ") + c.name;
  Installer run(installer(c.name, picturePackage(name, "picture/installer.bmp", c.license)));
  HWND window = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(window, nullptr);

  const Geometry outer = uidriver::windowGeometry(window);
  EXPECT_EQ(outer.width, 359);
  // Centred by integer division: on a 1920-pixel screen the left edge is (1920 - 359) / 2 = 780.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2);
  const Geometry client = uidriver::clientGeometry(window);
  EXPECT_EQ(client.height, c.clientHeight);
  EXPECT_EQ(uidriver::ownerText(window), "Install Screen Saver: " + name) << "the taskbar text";
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_EQ((style & WS_THICKFRAME) != 0, c.resizable);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // The panels as the re-layout puts them for this client area.
  expectGeometry(geometryOf(window, "contentPanel"), 0, -1, client.width, 152, "contentPanel");
  // The picture panel sits one pixel inside the content panel, which starts one pixel above the
  // client area.
  expectGeometry(geometryOf(window, "bmpPanel"), 1, 1, 350, 150, "bmpPanel");
  // Anchored to the bottom: with a client height of 214 the panel's top is 151.
  expectGeometry(geometryOf(window, "buttonPanel"), 0, client.height - 63, client.width, 63, "buttonPanel");
  HWND text = uidriver::findControl(window, "licenseScrollBox");
  EXPECT_EQ(uidriver::isVisible(text), c.license);
  if (c.license) {
    expectGeometry(geometryOf(window, "licenseScrollBox"), 0, 153, client.width, 103, "licenseScrollBox");
    // Only the licence file's first 20 characters are looked for in the box's text.
    EXPECT_NE(uidriver::text(text).find(scratch::readFile(paths::examples() + "\\picture\\license.txt").substr(0, 20)),
              std::string::npos);
  }

  // The buttons keep their distance to the panel's right edge; the install
  // button ends 6 pixels left of the cancel button.
  const Geometry cancel = geometryOf(window, "cancelBtn");
  const Geometry install = geometryOf(window, "installBtn");
  // For a client width of 351, cancel starts at 269 and the licence layout's install button at 269
  // - 6 - 115 = 148.
  expectGeometry(cancel, client.width - 2 - 80, 36, 80, 25, "cancelBtn");
  expectGeometry(install, cancel.left - 6 - c.installWidth, 36, c.installWidth, 25, "installBtn");
  // The Close button shares the cancel button's place while hidden.
  expectGeometry(geometryOf(window, "doneBtn"), cancel.left, 36, 80, 25, "doneBtn");
  expectGeometry(geometryOf(window, "progressBar"), 1, 20, client.width - 3, 11, "progressBar");
  EXPECT_EQ(controlText(window, "installBtn"), c.installCaption);
  EXPECT_EQ(controlText(window, "cancelBtn"), "Cancel");
  EXPECT_EQ(controlText(window, "doneBtn"), "Close");
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "doneBtn")));
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "labCopying")));
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "labFile")));
  EXPECT_FALSE(uidriver::isVisible(uidriver::findControl(window, "installbutn")));
  leave(run, window);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WindowLayout, testing::ValuesIn(kLayouts), CaseName());

TEST_F(WindowPackages, LicenceWindowResizedKeepsItsPanelsInPlaceAndItsMinimum) {
  const std::string name = "Layout Licence";
  Installer run(installer("Licence", picturePackage(name, "picture/installer.bmp", true)));
  HWND window = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(window, nullptr);
  SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The size changes asynchronously, so the test waits for the new width before reading any
  // geometry.
  ASSERT_TRUE(uidriver::waitUntil([&] { return uidriver::windowGeometry(window).width == 500; }));
  const Geometry client = uidriver::clientGeometry(window);
  // Waits for the re-layout to move the button panel to the new bottom.
  uidriver::waitUntil([&] { return geometryOf(window, "buttonPanel").top == client.height - 63; });
  expectGeometry(geometryOf(window, "contentPanel"), 0, -1, client.width, 152, "contentPanel");
  expectGeometry(geometryOf(window, "buttonPanel"), 0, client.height - 63, client.width, 63, "buttonPanel");
  // The licence box fills the space from 153 down to 4 pixels above the button panel: with a
  // client height of 361 that is 361 - 63 - 4 - 153 = 141.
  expectGeometry(geometryOf(window, "licenseScrollBox"), 0, 153, client.width, client.height - 63 - 4 - 153,
                 "licenseScrollBox");
  EXPECT_EQ(geometryOf(window, "cancelBtn").left, client.width - 2 - 80);

  // Smaller than 359 x 340 the user cannot make it.
  MINMAXINFO limits{};
  DWORD_PTR answered = 0;
  // Zeroed first, so a handler that sets no minimum leaves 0 and fails the checks; the two-second
  // timeout keeps a hung window from blocking the test.
  SendMessageTimeoutA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits), SMTO_ABORTIFHUNG, 2000,
                      &answered);
  EXPECT_EQ(limits.ptMinTrackSize.x, 359);
  EXPECT_EQ(limits.ptMinTrackSize.y, 340);
  leave(run, window);
}

struct CaptionCase {
  const char* name;
  const char* saverName;
  const char* caption;
};

// The second case expects the shorter caption for a name that contains "saver" in mixed case.
const CaptionCase kCaptions[] = {
    {"PlainName", "MOVARI", "Install Screen Saver: MOVARI"},
    {"NameWithSaver", "Night sAVER", "Install: Night sAVER"},
};

class WindowCaption : public WindowPackages, public testing::WithParamInterface<CaptionCase> {};

TEST_P(WindowCaption, FollowsTheSaversNameAndSoDoesTheTaskbar) {
  const CaptionCase& c = GetParam();
  // Keyed by the saver's name, so each caption case builds its own package.
  Installer run(installer(c.saverName, picturePackage(c.saverName, "picture/installer.bmp", false)));
  HWND window = run.waitUntilReady(c.caption);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(uidriver::ownerText(window), c.caption);
  leave(run, window);
}

INSTANTIATE_TEST_SUITE_P(Captions, WindowCaption, testing::ValuesIn(kCaptions), CaseName());

struct PictureCase {
  const char* name;
  const char* mode;
  const char* file;  // in tests/ui/pictures, with NAME.ppm beside it
  int tolerance;
};

const PictureCase kPictures[] = {
    {"Bitmap", "bitmap", "bmp24.bmp", 0},
    {"Jpeg", "jpeg", "jpeg_baseline.jpg", picture_files::kJpegLargestDifference},
};

class WindowPicture : public WindowPackages, public testing::WithParamInterface<PictureCase> {};

// Stretched over the whole image: the middle of each of the picture's
// pixels shows that pixel.
TEST_P(WindowPicture, ShowsThePictureStretchedOverTheContentArea) {
  const PictureCase& c = GetParam();
  const std::string name = std::string("Picture ") + c.name;
  PackageSpec spec = picturePackage(name, uidriver::windowsPath(picture_files::path(c.file)), false);
  spec.mode = c.mode;
  Installer run(installer(name, spec));
  HWND window = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(window, nullptr);
  const std::string file = c.file;
  // The reference picture shares the file's stem up to the first dot: "bmp24.bmp" gives
  // "bmp24.ppm".
  const picture_files::Pixels source = picture_files::readPpm(file.substr(0, file.find('.')) + ".ppm");
  // The largest difference from the picture, once the window has painted.
  int largest = 0;
  // Re-captured on each poll; it stays false until the panel has its full 350 x 150 size, and
  // largest is reset each time so the failure message reports the last attempt.
  const auto matches = [&] {
    const uidriver::Capture shown = uidriver::capture(uidriver::findControl(window, "bmpPanel"));
    if (shown.width != 350 || shown.height != 150) return false;
    largest = 0;
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < source.width; ++x) {
        const std::uint32_t px =
            shown.at((2 * x + 1) * shown.width / (2 * source.width), (2 * y + 1) * shown.height / (2 * source.height));
        const picture_files::Rgb want = source.at(x, y);
        // The capture holds pixels as 0xRRGGBB, so the shifts pick out red, green and blue.
        largest = std::max({largest, std::abs(static_cast<int>(px >> 16 & 0xFF) - want.r),
                            std::abs(static_cast<int>(px >> 8 & 0xFF) - want.g),
                            std::abs(static_cast<int>(px & 0xFF) - want.b)});
      }
    }
    return largest <= c.tolerance;
  };
  EXPECT_TRUE(uidriver::waitUntil(matches, 5000)) << "largest difference " << largest;
  leave(run, window);
}

INSTANTIATE_TEST_SUITE_P(Pictures, WindowPicture, testing::ValuesIn(kPictures), CaseName());

TEST_F(WindowPackages, DamagedPictureSaysSoAndLeavesAnEmptyUsableWindow) {
  const std::string name = "Picture Damaged";
  const std::string damaged = workFolder() + "damaged.bmp";
  // The file begins like a bitmap, but its remaining 60 bytes are only filler.
  scratch::writeFile(damaged, std::string("BM") + std::string(60, '\x7f'));
  Installer run(installer(name, picturePackage(name, damaged, false)));
  // The error dialog comes before the window is ready, and it must be answered before
  // waitUntilReady can find the window.
  const auto report = run.answer("Abort");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->title, "Error");
  EXPECT_EQ(report->text, "CorruptFile: ");
  EXPECT_EQ(report->buttons, std::vector<std::string>{"Abort"});
  HWND window = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(window, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // COLORREF keeps red in its low byte; it is rebuilt here in the capture's 0xRRGGBB order to
  // compare with captured pixels.
  const std::uint32_t empty = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
  uidriver::Capture shown;
  EXPECT_TRUE(uidriver::waitUntil([&] {
    shown = uidriver::capture(uidriver::findControl(window, "bmpPanel"));
    // Both the centre and a point near the corner must show the bare button face, meaning no
    // picture was drawn.
    return shown.width == 350 && shown.at(175, 75) == empty && shown.at(2, 2) == empty;
  })) << std::hex
      << shown.at(175, 75);
  leave(run, window);
}

struct MenuSearch {
  DWORD process;
  bool found = false;
};

// EnumWindows calls this for each top-level window; "#32768" is the system menu window class, and
// returning TRUE keeps the enumeration going over all windows.
BOOL CALLBACK findMenu(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<MenuSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (process == search.process && IsWindowVisible(window) && std::string(name) == "#32768") search.found = true;
  return TRUE;
}

// Whether a window of the process shows a context menu.
bool menuShown(DWORD processId) {
  MenuSearch search{processId};
  EnumWindows(findMenu, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(WindowPackages, RightClicksDoNothing) {
  const std::string name = "Layout Licence";
  Installer run(installer("Licence", picturePackage(name, "picture/installer.bmp", true)));
  HWND window = run.waitUntilReady("Install Screen Saver: " + name);
  ASSERT_NE(window, nullptr);
  for (const char* control : {"bmpPanel", "licenseScrollBox", "installBtn"}) {
    HWND target = uidriver::findControl(window, control);
    // Posted rather than sent so the test never blocks on the installer; the coordinates are
    // client coordinates within the control.
    PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    PostMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    // waitUntil gives false when 500 ms pass without a menu, which is the expected outcome here.
    EXPECT_FALSE(uidriver::waitUntil([&] { return menuShown(run.id()); }, 500)) << control;
  }
  // The window goes on as it was.
  EXPECT_TRUE(IsWindowEnabled(uidriver::findControl(window, "installBtn")));
  // No exit code means the program still runs after the clicks.
  EXPECT_EQ(run.exitCode(0), std::nullopt);
  leave(run, window);
}

}  // namespace
