/*
 * Records every message dialog shown while it is installed and answers it from a queue of scripted
 * results. When the queue is empty, it answers with the first button of the dialog's set. reset()
 * must run before the code under test shows a dialog, because it installs recordDialog as the
 * message dialog. The record and the script live in function-local statics, so they carry over
 * between tests until the next reset.
 */
#include "tests/support/dialog_recorder.h"

#include <deque>

namespace {
std::vector<RecordedDialog>& record() {
  static std::vector<RecordedDialog> value;
  return value;
}
std::deque<ui::DialogResult>& script() {
  static std::deque<ui::DialogResult> value;
  return value;
}

ui::DialogResult firstButton(ui::DialogButtons buttons) {
  switch (buttons) {
    case ui::DialogButtons::Abort:
      return ui::DialogResult::Abort;
    case ui::DialogButtons::Ok:
    case ui::DialogButtons::OkCancel:
      return ui::DialogResult::Ok;
    case ui::DialogButtons::YesNo:
      return ui::DialogResult::Yes;
  }
  return ui::DialogResult::Abort;
}

// Each dialog takes exactly one scripted answer, so answerNext calls must come in the order the
// dialogs will appear.
ui::DialogResult recordDialog(const std::string& text, ui::DialogKind kind, ui::DialogButtons buttons) {
  record().push_back({text, kind, buttons});
  if (script().empty()) return firstButton(buttons);
  const ui::DialogResult answer = script().front();
  script().pop_front();
  return answer;
}
}  // namespace

namespace dialogs {
void reset() {
  setMessageDialog(recordDialog);
  record().clear();
  script().clear();
}
void answerNext(ui::DialogResult answer) { script().push_back(answer); }
const std::vector<RecordedDialog>& shown() { return record(); }
}  // namespace dialogs
