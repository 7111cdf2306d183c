// SPDX-License-Identifier: MIT
#include "gui/widgets/ActionButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tolvar {

// Two button types for the main window. ActionButton is a flat tool button that turns a
// right-button release into its own signal instead of a press. PanelTab is a checkable, mutually
// exclusive tab that paints its own rounded shape. Each PanelTab is exposed to assistive
// technology as a page tab, through a factory installed when the first tab is built; the tab's
// press action clicks it.
ActionButton::ActionButton(const QString& name, const QString& caption, const QString& spokenName,
                           QWidget* parent)
    : QToolButton(parent) {
  setObjectName(name);
  setText(caption);
  setAccessibleName(spokenName.isEmpty() ? caption : spokenName);
  // A tooltip is set when there is no caption to read, or when the spoken name differs from it (an
  // empty spoken name counts as different). So a button whose caption is its whole name gets no
  // tooltip.
  if (caption.isEmpty() || caption != spokenName)
    setToolTip(accessibleName());
  setAutoRaise(true);
  setFocusPolicy(Qt::StrongFocus);
}

void ActionButton::SetGreyed(bool isGreyed) {
  QPalette greyed = palette();
  if (isGreyed) {
    greyed.setColor(QPalette::ButtonText, greyed.color(QPalette::Disabled, QPalette::ButtonText));
    greyed.setColor(QPalette::WindowText, greyed.color(QPalette::Disabled, QPalette::WindowText));
  }
  // Ungreying sets a default palette, which drops the two disabled colours set above.
  setPalette(isGreyed ? greyed : QPalette());
  setProperty("greyed", isGreyed);
}

void ActionButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The right press is swallowed, so the tool button neither shows pressed nor clicks for it.
    event->accept();
    return;
  }
  QToolButton::mousePressEvent(event);
}

void ActionButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A release outside the button, as after dragging away, emits nothing.
    if (rect().contains(event->position().toPoint()))
      emit rightClicked(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QToolButton::mouseReleaseEvent(event);
}

namespace {

// A panel tab reads as a page tab; choosing it through assistive technology
// is a click, so the panel switches exactly as with the mouse.
class AccessiblePanelTab : public QAccessibleWidget {
 public:
  explicit AccessiblePanelTab(PanelTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    // Selected and checked both follow the tab's checked state, so the front tab reads as the
    // selected page.
    s.selected = Tab()->isChecked();
    s.checkable = true;
    s.checked = Tab()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // A disabled tab ignores the action, as it would a mouse click.
    if (name == pressAction() && Tab()->isEnabled())
      Tab()->click();
  }

 private:
  PanelTab* Tab() const { return static_cast<PanelTab*>(widget()); }
};

QAccessibleInterface* PanelTabFactory(const QString& className, QObject* object) {
  // The class name includes the namespace. Any other object gets null, so another factory or the
  // default interface handles it.
  if (className == QLatin1String("tolvar::PanelTab") && object && object->isWidgetType())
    return new AccessiblePanelTab(static_cast<PanelTab*>(object));
  return nullptr;
}

}  // namespace

PanelTab::PanelTab(const QString& objectName, const QString& caption, QWidget* parent)
    : QAbstractButton(parent) {
  // The static's initializer runs once per process, so the factory is installed a single time
  // however many tabs are made.
  static const bool installed = (QAccessible::installFactory(&PanelTabFactory), true);
  Q_UNUSED(installed);
  setObjectName(objectName);
  setText(caption);
  setAccessibleName(caption);
  setCheckable(true);
  // Checking one tab unchecks its sibling tabs under the same parent.
  setAutoExclusive(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize PanelTab::sizeHint() const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // The width is measured in bold, the front tab's font, so a tab does not grow when it comes to
  // the front; 24 and 10 pixels are padding.
  return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 10};
}

void PanelTab::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PanelTab::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void PanelTab::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool front = isChecked();
  const QPalette& pal = palette();
  // The tab in front starts at the top; the one behind two pixels lower.
  const QRectF box = QRectF(rect()).adjusted(0.5, front ? 0.5 : 2.5, -0.5, front ? 1 : -0.5);
  QPainterPath shape;
  // The path stays open along the bottom, with 4-unit rounded top corners, so no outline is drawn
  // under the tab.
  shape.moveTo(box.bottomLeft());
  shape.lineTo(box.left(), box.top() + 4);
  shape.quadTo(box.topLeft(), QPointF(box.left() + 4, box.top()));
  shape.lineTo(box.right() - 4, box.top());
  shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + 4));
  shape.lineTo(box.bottomRight());
  QColor fill = front ? pal.color(QPalette::Window) : pal.color(QPalette::Window).darker(112);
  // Tabs behind are darker, and hovering lightens them toward the front tab's colour.
  if (!front && m_hover)
    fill = pal.color(QPalette::Window).darker(104);
  p.fillPath(shape, fill);
  p.setPen(QPen(pal.color(QPalette::Mid), 1));
  p.drawPath(shape);
  if (hasFocus()) {
    p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(box.adjusted(3, 3, -3, -3));
  }
  QFont f = font();
  f.setBold(front);
  p.setFont(f);
  p.setPen(pal.color(QPalette::WindowText));
  p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace tolvar
