#pragma once
// Stands in for the window layer's message dialogs: once reset() has
// installed it as the message dialog, every dialog is recorded, and answered
// with the next scripted answer, or with the first button of its set.
#include <string>
#include <vector>

#include "ui/message_dialog.h"

struct RecordedDialog {
  std::string text;
  ui::DialogKind kind;
  ui::DialogButtons buttons;
};

namespace dialogs {
// Installs the recorder as the message dialog and forgets what was shown
// and scripted.
void reset();
void answerNext(ui::DialogResult answer);
const std::vector<RecordedDialog>& shown();
}  // namespace dialogs
