/*
 * Shows a fixed-layout window with six controls and fills them in formCreate from the folder, name
 * and settings copied into the form. Its contents are the picture and text files, the main movie's
 * name and whether a Flash Player file is registered. SettingsFormEvents binds the OK button's
 * click to close(). runSettingsDialog titles the application, has it create the form, and only
 * then runs the message loop until the form closes.
 */
#include "examples/saver/settings_dialog.h"

#include "examples/saver/sample_settings.h"
#include "flash/VLM_FlashUtils.h"
#include "ui/application.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/memo.h"

namespace {
inline constexpr const char* kAboutPicture = "about.bmp";
inline constexpr const char* kAboutText = "about.txt";

constexpr ui::FormDesc kForm = ui::form("saverSettingsForm", {0, 0, 366, 349})
                                   .clientSized()
                                   .bordered(ui::BorderStyle::Single, ui::SystemMenu)
                                   .visibleFromCreation();

constexpr ui::ControlDesc kControls[] = {
    ui::control(ui::ControlKind::Image, "aboutImage", {8, 8, 350, 150}).picture({true, false}),
    ui::control(ui::ControlKind::Label, "nameLabel", {8, 166, 350, 16}),
    ui::control(ui::ControlKind::Label, "movieLabel", {8, 186, 350, 16}),
    ui::control(ui::ControlKind::Label, "playerLabel", {8, 206, 350, 16}),
    ui::control(ui::ControlKind::Memo, "aboutMemo", {8, 228, 350, 80}).text({true, ui::ScrollBars::Vertical}),
    ui::control(ui::ControlKind::Button, "okBtn", {283, 316, 75, 25}).withCaption("OK"),
};

// Only the registered control file's version resource is read; the control is never created here.
// Major 0 covers no registration, no file and no readable version. Major 10, for example, gives
// "Flash Player 10 plays the movie."
std::string playerText() {
  std::int32_t major = 0;
  std::int32_t revision = 0;
  getFlashPlugInVersionInfoFromFileProperties(major, revision);
  if (major <= 0) return "No Flash Player: the saver shows the movie's colour and its name.";
  return "Flash Player " + std::to_string(major) + " plays the movie.";
}
}  // namespace

// As a friend it may take the address of the private okBtnClick for the event table.
struct SettingsFormEvents {
  static constexpr ui::EventRow<TSaverSettingsForm> kRows[] = {
      ui::onClick("okBtn", &TSaverSettingsForm::okBtnClick)};
};

TSaverSettingsForm::TSaverSettingsForm(const SaverFiles& files, const SaverSettings& settings)
    : TForm(kForm, kControls, SettingsFormEvents::kRows), files_(files), settings_(settings) {}

void TSaverSettingsForm::formCreate() {
  setCaption(files_.saverName + " Settings");
  // The path is the folder with the name appended and no separator added, so files_.folder must
  // already end with one.
  control<ui::TImage>("aboutImage").loadPicture((files_.folder + kAboutPicture).c_str());
  control<ui::TLabel>("nameLabel").setCaption("Screen saver: " + files_.saverName);
  const std::string movie = mainMovieNameOf(settings_);
  // An empty name from the settings is shown as "none".
  control<ui::TLabel>("movieLabel").setCaption("Movie: " + (movie.empty() ? std::string("none") : movie));
  control<ui::TLabel>("playerLabel").setCaption(playerText());
  control<ui::TMemo>("aboutMemo").loadFromFile((files_.folder + kAboutText).c_str());
  // The form is centred with its outer size: a 1024-pixel-wide screen and a width of 366 give x =
  // (1024 - 366) / 2 = 329.
  setPosition((GetSystemMetrics(SM_CXSCREEN) - width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - height()) / 2);
}

void TSaverSettingsForm::okBtnClick() { close(); }

InstallError runSettingsDialog(const SaverFiles& files, const SaverSettings& settings) {
  ui::TApplication& app = ui::application();
  app.setTitle(files.saverName);
  // The form lives on this stack frame for the whole of app.run(), which outlasts every event it
  // handles.
  TSaverSettingsForm form(files, settings);
  const InstallError made = app.createForm(form);
  // When the window cannot be made, the loop is never entered and the creation code is returned as
  // it is.
  if (made != err::Success) return made;
  app.run();
  return err::Success;
}
