// SPDX-License-Identifier: MIT
#pragma once
// The numbered confirmations and the error box, shown through the one
// user-interface seam unless the user switched them off.
#include <QString>

#include "gui/core/MessageCatalogue.h"
#include "gui/core/UserInterface.h"

class QWidget;

namespace tolvar {

class Settings;

// Shows confirmation n (see ConfirmationFor) unless its popup switch is on;
// then the answer is Yes, or No for message 3. Messages 7 to 9 and unknown
// numbers have no switch.
MsgResult ConfirmMessage(IUserInterface& ui, const Settings& settings, int n,
                         const QString& text = QString(), QWidget* owner = nullptr);

// `text` in a warning box titled kAppTitle, unless all other message boxes
// are switched off.
void ShowWarning(IUserInterface& ui, const Settings& settings, const QString& text,
                 QWidget* owner = nullptr);
// ShowWarning with ErrorText(n).
void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n,
                      QWidget* owner = nullptr);

}  // namespace tolvar
