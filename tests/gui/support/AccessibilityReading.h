// SPDX-License-Identifier: MIT
#pragma once
// Reads a window as a screen reader does: through QAccessibleInterface, not
// through the widgets, so what is checked is what assistive technology gets.
#include <QAccessible>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace tolvar::testing {

struct AccessibleNode {
  QString objectName;  // of the widget behind it, for messages
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString description;
  QString value;
  QString text;  // through the text interface, when there is one
  QAccessible::State state;
  QStringList actions;
};

// Every node under the window that is not invisible, depth first.
std::vector<AccessibleNode> ReadAccessibleTree(QWidget* window);

// The node for one widget, read the same way.
AccessibleNode ReadAccessible(QWidget* widget);

// What a screen reader user would miss or be misled by: a window that does
// not read as one, a control without a name, with its code name
// ("lstGameFolders") or with the name of another control of the window, a
// label that shows a value it does not expose; each named by its object name.
QStringList AccessibilityProblems(QWidget* window);

// Runs a control's action ("Press", "Toggle", ...) through its interface.
bool DoAccessibleAction(QWidget* widget, const QString& action);

}  // namespace tolvar::testing
