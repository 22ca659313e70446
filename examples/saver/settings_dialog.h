#pragma once
// "/c": the saver's settings as it found them, in a small window: its
// picture and text (the files about.bmp and about.txt of its folder, when
// the package carried them), the main movie the settings record names, and
// whether a Flash Player is there to play it. OK closes it.
#include "examples/saver/saver_files.h"
#include "ui/form.h"

class TSaverSettingsForm final : public ui::TForm {
 public:
  TSaverSettingsForm(const SaverFiles& files, const SaverSettings& settings);

 private:
  void formCreate() override;
  void okBtnClick();

  SaverFiles files_;
  SaverSettings settings_;
  friend struct SettingsFormEvents;
};

// Shows the form centred on the screen and runs until it is closed: 0, or
// the code of a window that could not be made.
InstallError runSettingsDialog(const SaverFiles& files, const SaverSettings& settings);
