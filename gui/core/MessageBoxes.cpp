// SPDX-License-Identifier: MIT
#include "gui/core/MessageBoxes.h"

#include "gui/core/Settings.h"

namespace tolvar {

// Returns the button the user chose, or a fixed answer without showing anything when popup switch
// n is on.
MsgResult ConfirmMessage(IUserInterface& ui, const Settings& settings, int n, const QString& text,
                         QWidget* owner) {
  // A switched-off message 3 answers No; every other switched-off message answers Yes.
  if (settings.DisableMessage(n))
    return n == 3 ? MsgResult::kNo : MsgResult::kYes;
  const Confirmation c = ConfirmationFor(n, text);
  return ui.MessageBox(owner, c.text, c.title, c.buttons, c.icon);
}

void ShowWarning(IUserInterface& ui, const Settings& settings, const QString& text,
                 QWidget* owner) {
  // This switch suppresses every warning, including each one sent through ShowErrorMessage.
  if (settings.DisableAllOthers())
    return;
  ui.MessageBox(owner, text, QString::fromLatin1(kAppTitle), MsgButtons::kOK,
                MsgIcon::kExclamation);
}

void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n, QWidget* owner) {
  ShowWarning(ui, settings, ErrorText(n), owner);
}

}  // namespace tolvar
