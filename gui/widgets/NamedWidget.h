// SPDX-License-Identifier: MIT
#pragma once
// Gives a control its object name and the name assistive technology reads.
#include <QString>

#include "gui/core/Literal.h"

namespace tolvar {

template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& accessibleName) {
  widget->setObjectName(L(name));
  widget->setAccessibleName(accessibleName);
  return widget;
}

template <class Widget>
Widget* Named(Widget* widget, const char* name, const char* accessibleName) {
  return Named(widget, name, L(accessibleName));
}

}  // namespace tolvar
