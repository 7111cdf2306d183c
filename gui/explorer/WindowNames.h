#pragma once
// Naming of the explorer windows' controls: an object name for tests and an
// accessible name for screen readers, set together.
#include <QString>

namespace tolvar::explorer {

inline QString L(const char* text) {
  return QString::fromUtf8(text);
}

template <class Widget>
Widget* Named(Widget* widget, const char* name, const char* accessibleName) {
  widget->setObjectName(L(name));
  widget->setAccessibleName(L(accessibleName));
  return widget;
}

}  // namespace tolvar::explorer
