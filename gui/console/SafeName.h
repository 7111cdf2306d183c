// SPDX-License-Identifier: MIT
#pragma once
// Profile and shortcut names are embedded in configuration path predicates;
// what the user types is kept to the characters such a name may hold.
#include <QString>

namespace tolvar {

// `text` without the characters a safe name may not hold (outside printable
// ASCII, '"' and '&').
QString SafeNameForm(const QString& text);

}  // namespace tolvar
