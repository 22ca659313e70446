#pragma once
// The standard message dialogs as every step asks for them: modal, of three
// kinds, with exactly the buttons asked for. Steps below the window layer
// call showMessage; the window layer installs the dialog that shows it
// (ui::messageDlg in the installer, a recorder in tests).
#include <string>

enum class DialogKind { Error, Information, Confirmation };
enum class DialogButtons { Abort, Ok, OkCancel, YesNo };
enum class DialogResult { Abort, Ok, Cancel, Yes, No };

// Shows the dialog and returns the button pressed.
using MessageDialog = DialogResult (*)(const std::string& text, DialogKind kind, DialogButtons buttons);

// The dialog showMessage uses from now on; nullptr for none.
void setMessageDialog(MessageDialog dialog);

// Through the installed dialog. Without one nothing is shown and the answer
// is that of closing the dialog: Cancel (OK/Cancel), No (Yes/No), or the
// only button.
DialogResult showMessage(const std::string& text, DialogKind kind, DialogButtons buttons);
