// SPDX-License-Identifier: MIT
#pragma once
// The numbered texts of the desktop program: confirmations 1 to 9 and the
// error catalogue 1 to 33. Texts are stored with "|" between lines and handed
// out with CR LF instead.
#include <QString>

#include "gui/core/UserInterface.h"

namespace tolvar {

// Caption of the main window and title of its message boxes.
inline constexpr char kAppTitle[] = "TolvarGUI v1.2.0";

// Catalogue text of error n with CR LF line breaks; "[ERR_CRYPTIC] 0:" + n
// for numbers outside 1 to 33.
QString ErrorText(int n);

struct Confirmation {
  QString text;  // CR LF line breaks
  QString title;
  MsgButtons buttons = MsgButtons::kOK;
  MsgIcon icon = MsgIcon::kInformation;
};

// What confirmation n shows; text is the caller's part (a path, a count, a
// name) for the messages that take one. Numbers outside 1 to 9 give an empty
// OK box.
Confirmation ConfirmationFor(int n, const QString& text = QString());

}  // namespace tolvar
