// SPDX-License-Identifier: MIT
#include "gui/widgets/ValueLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "gui/widgets/AccessibleText.h"

namespace tolvar {
namespace {

// Accessible face of ValueLabel: static text whose name is the field and whose value and text are
// what the label shows.
class AccessibleValueLabel : public QAccessibleWidget, public PlainAccessibleText {
 public:
  explicit AccessibleValueLabel(ValueLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return Label()->Field();
      case QAccessible::Value:
        return Shown();
      case QAccessible::Description:
        return Label()->toolTip();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // Exposes the text interface of the PlainAccessibleText base, which reads the label through
  // Shown().
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

 protected:
  QString Shown() const override { return Label()->text(); }

 private:
  ValueLabel* Label() const { return static_cast<ValueLabel*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Qt passes the meta-object's class name, so only objects whose class is exactly ValueLabel
  // match. Returning nullptr leaves every other object to other factories.
  if (className == QLatin1String("tolvar::ValueLabel") && object && object->isWidgetType())
    return new AccessibleValueLabel(static_cast<ValueLabel*>(object));
  return nullptr;
}

}  // namespace

ValueLabel::ValueLabel(const QString& objectName, const QString& field, QWidget* parent)
    : QLabel(parent) {
  // A function-local static installs the factory once per process, when the first label is built.
  static const bool installed = (QAccessible::installFactory(&Factory), true);
  Q_UNUSED(installed);
  setObjectName(objectName);
  setAccessibleName(field);
  // Plain text, so a value that contains markup shows exactly as given.
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ValueLabel::SetValue(const QString& value) {
  // An unchanged value sends no events, so screen readers are not told of a change that did not
  // happen.
  if (value == text())
    return;
  setText(value);
  QAccessibleTextUpdateEvent update(this, 0, QString(), value);
  QAccessible::updateAccessibility(&update);
  // Both a text update and a value change go out, covering readers that follow either one.
  QAccessibleValueChangeEvent change(this, value);
  QAccessible::updateAccessibility(&change);
}

}  // namespace tolvar
