// SPDX-License-Identifier: MIT
#include "gui/widgets/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

namespace tolvar {
namespace {

class AccessibleToolWindow : public QAccessibleWidget {
 public:
  explicit AccessibleToolWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QString text(QAccessible::Text kind) const override {
    QString read = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && read.isEmpty())
      read = widget()->windowTitle();
    return read;
  }
};

// Qt leaves popups out of the program's windows, so an open context menu
// could only be found through the event that announced it; here it is listed
// after the windows for as long as it is open.
class AccessibleProgram : public QAccessibleApplication {
 public:
  int childCount() const override { return Windows() + int(OpenMenus().size()); }

  QAccessibleInterface* child(int index) const override {
    const int windows = Windows();
    if (index < windows)
      return QAccessibleApplication::child(index);
    const QList<QMenu*> menus = OpenMenus();
    index -= windows;
    return index < menus.size() ? QAccessible::queryAccessibleInterface(menus.at(index)) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* node) const override {
    const int window = QAccessibleApplication::indexOfChild(node);
    if (window >= 0 || !node)
      return window;
    const int menu = int(OpenMenus().indexOf(qobject_cast<QMenu*>(node->object())));
    return menu < 0 ? -1 : Windows() + menu;
  }

 private:
  int Windows() const { return QAccessibleApplication::childCount(); }

  static QList<QMenu*> OpenMenus() {
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
        menus << menu;
    return menus;
  }
};

// Qt's dialogs, main windows and menus already read as what they are.
QAccessibleInterface* ToolWindowFactory(const QString&, QObject* object) {
  if (object && object == QCoreApplication::instance() && qobject_cast<QApplication*>(object))
    return new AccessibleProgram;
  if (!object || !object->isWidgetType())
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow() || qobject_cast<QDialog*>(widget) ||
      qobject_cast<QMainWindow*>(widget) || qobject_cast<QMenu*>(widget))
    return nullptr;
  if (widget->windowType() != Qt::Window && widget->windowType() != Qt::Tool)
    return nullptr;
  if (widget->windowTitle().isEmpty())
    return nullptr;  // a lone control shown as a window, as tests do
  return new AccessibleToolWindow(widget);
}

}  // namespace

void InstallWindowAccessibility() {
  static const bool installed = (QAccessible::installFactory(&ToolWindowFactory), true);
  Q_UNUSED(installed);
}

}  // namespace tolvar
