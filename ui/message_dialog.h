#pragma once
// The standard message dialogs: modal, with the kind's title ("Error",
// "Information", "Confirm") and icon, and exactly the buttons asked for.
// Built by us rather than by MessageBox, which cannot show a lone "Abort".
// The program installs messageDlg as the dialog of core/message_dialog.h.
#include <string>

#include "core/message_dialog.h"

namespace ui {

using DialogKind = ::DialogKind;
using DialogButtons = ::DialogButtons;
using DialogResult = ::DialogResult;

// Shows the dialog and returns the button pressed. Closing it by its close
// box or Escape answers Cancel (OK/Cancel) or No (Yes/No); a one-button
// dialog closed that way answers its button.
DialogResult messageDlg(const std::string& text, DialogKind kind, DialogButtons buttons);

}  // namespace ui
