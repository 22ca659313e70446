/*
 * Holds one process-wide dialog function; showMessage calls it, or without one returns the answer
 * that closing the dialog would give.
 */
#include "core/message_dialog.h"

namespace {
MessageDialog& current() {
  static MessageDialog dialog = nullptr;
  return dialog;
}

DialogResult closeAnswer(DialogButtons buttons) {
  switch (buttons) {
    case DialogButtons::Abort:
      return DialogResult::Abort;
    case DialogButtons::Ok:
      return DialogResult::Ok;
    case DialogButtons::OkCancel:
      return DialogResult::Cancel;
    // Yes/No falls through to No, as does any value outside the listed buttons.
    case DialogButtons::YesNo:
      break;
  }
  return DialogResult::No;
}
}  // namespace

void setMessageDialog(MessageDialog dialog) { current() = dialog; }

DialogResult showMessage(const std::string& text, DialogKind kind, DialogButtons buttons) {
  if (current() == nullptr) return closeAnswer(buttons);
  return current()(text, kind, buttons);
}
