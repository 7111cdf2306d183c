#pragma once
// Small helpers the console windows share to build their controls.
#include <QString>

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

inline QString L(const char* text) {
  return QString::fromUtf8(text);
}

// The widget named for tests and for assistive technology at once.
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

}  // namespace tolvar::console
