#pragma once
// Gives a control its object name and the name assistive technology reads.
#include <QString>

namespace tolvar {

template <class Widget>
Widget* Named(Widget* widget, const char* name, const char* accessibleName) {
  widget->setObjectName(QString::fromUtf8(name));
  widget->setAccessibleName(QString::fromUtf8(accessibleName));
  return widget;
}

}  // namespace tolvar
