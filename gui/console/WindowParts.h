// SPDX-License-Identifier: MIT
#pragma once
// Small helpers the console windows share to build their controls.
#include <QString>

#include "gui/widgets/NamedWidget.h"

class QLineEdit;
class QWidget;

namespace tolvar {
struct ProgramContext;
}

namespace tolvar::console {

// Places the window where it stood when it last closed, or centred on
// `parent` the first time.
void RestorePosition(QWidget& window, const char* formName, QWidget* parent,
                     ProgramContext& context);
void StorePosition(const QWidget& window, const char* formName, ProgramContext& context);

// Whatever is typed into `box` is kept to a safe name's form: '&', '"' and
// the like never stay.
void KeepSafeName(QLineEdit& box);

}  // namespace tolvar::console
