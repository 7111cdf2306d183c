// SPDX-License-Identifier: MIT
#pragma once
#include <QLabel>

namespace tolvar {

// A label that shows a value (a title, a size) beside a caption. To assistive
// technology its name is the field ("Layout Title") and its text and value are
// what is shown, so a screen reader reads both.
class ValueLabel : public QLabel {
  Q_OBJECT
 public:
  ValueLabel(const QString& objectName, const QString& field, QWidget* parent);

  QString Field() const { return accessibleName(); }
  // Shows a new value and tells assistive technology it changed.
  void SetValue(const QString& value);
  void ClearValue() { SetValue(QString()); }
};

}  // namespace tolvar
