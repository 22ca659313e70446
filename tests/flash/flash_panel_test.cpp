// The movie panel as a control of a form made from a table, as the installer
// window has it: moviePanel1 filling contentPanel, playing a movie through
// the stand-in player, following the form's size, black once closed, the
// player's keys through the application's hook, and its temporary folder
// gone with the form.
#include "flash/flash_panel.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "activex_test_support.h"
#include "flash/VLM_FlashUtils.h"
#include "swf_test_movies.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/panel.h"

namespace {

// A 352 by 152 client area at (40, 40), with a caption, shown as soon as it is created.
constexpr ui::FormDesc kForm =
    ui::form("movieForm", {40, 40, 352, 152}).clientSized().withCaption("Movie").visibleFromCreation();

// contentPanel fills the form and is anchored on all four sides, so it grows with the form.
// moviePanel1 sits inside it and, as the first test checks, keeps contentPanel's width.
constexpr ui::ControlDesc kControls[] = {
    ui::control(ui::ControlKind::Panel, "contentPanel", {0, 0, 352, 152})
        .bevelled(ui::Bevel::Lowered)
        .anchored(ui::AnchorLeft | ui::AnchorTop | ui::AnchorRight | ui::AnchorBottom),
    flash::moviePanel("moviePanel1", {1, 1, 350, 150}).in("contentPanel"),
};

class MovieForm : public ui::TForm {
 public:
  MovieForm() : TForm(kForm, kControls) {}
  // Looks the control up by its table name, so the name here must match the one in kControls.
  TFlashPanel& moviePanel1() const { return control<TFlashPanel>("moviePanel1"); }
};

void noPause(std::uint32_t) {}

swftest::Bytes movieOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  swftest::Movie m;
  m.version = 7;
  m.tags = swftest::background(r, g, b);
  swftest::append(m.tags, swftest::endTag());
  return swftest::build(m);
}

COLORREF pixelOf(HWND window, int x, int y) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

class FlashPanelForm : public testing::Test {
 protected:
  // The application is initialised once for the suite, before any form is created under its
  // handle.
  static void SetUpTestSuite() { ui::application().initialize(); }
  void SetUp() override {
    ASSERT_TRUE(registration_.ok());
    // The form is created in the fixture's initialiser, and create() makes its windows.
    // processMessages lets the creation messages be handled before the probe is attached.
    ASSERT_EQ(form_->create(ui::application().handle()), err::Success);
    ui::application().processMessages();
    panel().useControlProbe(probe_);
  }
  void TearDown() override {
    form_.reset();
    EXPECT_EQ(flash::liveSiteCount(), 0);
  }
  TFlashPanel& panel() const { return form_->moviePanel1(); }

  axtest::PlayerClassTurn turn_;
  axtest::Registration registration_{axtest::standinControlPath(7)};
  axtest::CallRecord record_;
  FlashControlProbe probe_{&noPause};
  swftest::ScratchFolder movies_;
  std::unique_ptr<MovieForm> form_ = std::make_unique<MovieForm>();
};

// Checks the defaults first: ALLOWSCALE is obeyed and scaleFactor is 0. Before any movie the panel
// is white.
TEST_F(FlashPanelForm, MoviePanelFromTheTablePlaysInsideContentPanel) {
  TFlashPanel& movie = panel();
  EXPECT_TRUE(movie.enableAllowScale);
  EXPECT_EQ(movie.scaleFactor, 0);
  const ui::TPanel& content = form_->control<ui::TPanel>("contentPanel");
  EXPECT_EQ(movie.width(), content.width());  // client-aligned
  EXPECT_EQ(pixelOf(movie.handle(), 100, 50), RGB(255, 255, 255));

  const std::string path = movies_.file("movie.swf", movieOf(0x30, 0x60, 0x90));
  ASSERT_EQ(movie.playMovie(path), err::Success);
  HWND player = movie.flashControl()->window();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(GetParent(player), movie.handle());
  EXPECT_EQ(pixelOf(movie.handle(), 100, 50), RGB(0x30, 0x60, 0x90));

  // The form grows: the panel and its player follow.
  form_->setSize(form_->width() + 100, form_->height() + 60);
  ui::application().processMessages();
  RECT playerArea;
  GetClientRect(player, &playerArea);
  EXPECT_EQ(playerArea.right, movie.width());
  EXPECT_EQ(playerArea.bottom, movie.height());
  EXPECT_EQ(movie.width(), content.width());
  // Worked numbers: the form grows by 100, contentPanel grows from 352 to 452, the movie panel
  // takes that width and its player's client area matches it.
  EXPECT_EQ(movie.width(), 452);

  movie.focusMovie();
  EXPECT_EQ(GetFocus(), player);
  movie.closeMovie();
  // A closed movie leaves the panel black where the movie's colour was shown.
  EXPECT_EQ(pixelOf(movie.handle(), 100, 50), RGB(0, 0, 0));
}

TEST_F(FlashPanelForm, PlayerSeesItsKeysThroughTheApplicationsHook) {
  ASSERT_EQ(panel().playMovie(movies_.file("keys.swf", movieOf(0, 0, 0))), err::Success);
  HWND player = panel().flashControl()->window();
  panel().focusMovie();
  flash::FlashPanelKeyboard keyboard;
  ui::application().setMessageHook(&keyboard);
  PostMessageA(player, WM_KEYDOWN, VK_TAB, 0);
  ui::application().processMessages();
  ui::application().setMessageHook(nullptr);
  // The key, and the character the loop made of it.
  const auto offered = record_.linesStartingWith({"TranslateAccelerator"});
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "TranslateAccelerator 256 9");
}

// The inflate folder exists while the form lives. Destroying the form removes the folder and
// deactivates the player exactly once.
TEST_F(FlashPanelForm, FormGoneTakesTheTemporaryFolderAndThePlayer) {
  const std::string path = movies_.file("packed.swf", swftest::compressMovie(movieOf(1, 2, 3)));
  ASSERT_EQ(panel().playMovie(path), err::Success);
  const std::string folder = panel().inflateFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  form_.reset();
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(record_.linesStartingWith({"InPlaceDeactivate"}).size(), 1u);
}

}  // namespace
