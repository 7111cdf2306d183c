// SPDX-License-Identifier: MIT
#pragma once
// Closing the program's other windows before the main window goes.
#include <QList>

class QWidget;

namespace tolvar {

// Asks every other visible window of the program to close, the active modal
// one first, each with its own questions; `main` and the windows in `keep`
// stay. False as soon as one of them stays open.
bool CloseOtherWindows(const QWidget& main, const QList<const QWidget*>& keep);

}  // namespace tolvar
