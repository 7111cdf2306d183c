// SPDX-License-Identifier: MIT
#pragma once
// The main window's buttons: flat until the mouse is over them, acting on
// mouse-up, with a separate signal for the right button; and the two panel
// tabs.
#include <QAbstractButton>
#include <QToolButton>

namespace tolvar {

class ActionButton : public QToolButton {
  Q_OBJECT
 public:
  // objectName and accessible name are set at once; caption may be empty
  // for a picture button, whose accessible name then says what it does.
  ActionButton(const QString& objectName, const QString& caption, const QString& accessibleName,
               QWidget* parent);

  // Looks greyed while still taking clicks: the stand-in shown where a start
  // button is hidden.
  void SetGreyed(bool greyed);

 signals:
  // The right button was released over the button.
  void rightClicked(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A tab of the panel strip: the front tab stands two pixels higher and
// joins the panel below it.
class PanelTab : public QAbstractButton {
  Q_OBJECT
 public:
  PanelTab(const QString& objectName, const QString& caption, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_hover = false;
};

}  // namespace tolvar
