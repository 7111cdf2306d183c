// SPDX-License-Identifier: MIT
#include "tests/gui/support/AccessibilityReading.h"

#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace tolvar::testing {
namespace {

// Copies what assistive technology would read from one interface. Text and actions are filled only
// when the node offers those interfaces and stay empty otherwise.
AccessibleNode Read(QAccessibleInterface* node) {
  AccessibleNode read;
  if (QObject* object = node->object())
    read.objectName = object->objectName();
  read.role = node->role();
  read.name = node->text(QAccessible::Name);
  read.description = node->text(QAccessible::Description);
  read.value = node->text(QAccessible::Value);
  if (QAccessibleTextInterface* text = node->textInterface())
    read.text = text->text(0, text->characterCount());
  read.state = node->state();
  if (QAccessibleActionInterface* actions = node->actionInterface())
    read.actions = actions->actionNames();
  return read;
}

void Walk(QAccessibleInterface* node, std::vector<AccessibleNode>& out, int depth) {
  // Skips null or invalid interfaces, invisible nodes together with their whole subtree, and
  // anything below depth 64, which bounds the recursion.
  if (!node || !node->isValid() || node->state().invisible || depth > 64)
    return;
  // Parent before children, so the list is in depth-first pre-order.
  out.push_back(Read(node));
  for (int i = 0; i < node->childCount(); ++i)
    Walk(node->child(i), out, depth + 1);
}

// The roles that count as controls, each of which must have a usable name that no other control of
// the same role shares. Every other role returns false and is not checked.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ProgressBar:
      return true;
    default:
      return false;
  }
}

// A name such as "lstGameFolders" or "cmdBrowseFolder(0)": the code's name
// for the control, meaningless when read out.
bool IsInternalName(const AccessibleNode& node) {
  // Two to four lower-case letters, then an upper-case letter, letters or digits, and an optional
  // number in parentheses. "cmdBrowseFolder(0)" matches; "Browse" does not.
  static const QRegularExpression codeName(
      QStringLiteral("^[a-z]{2,4}[A-Z][A-Za-z0-9]*(\\(\\d+\\))?$"));
  const QString name = node.name.trimmed();
  // A name equal to the object name also counts, even when it does not fit the pattern.
  return (!node.objectName.isEmpty() && name == node.objectName) || codeName.match(name).hasMatch();
}

QString Where(const AccessibleNode& node) {
  return node.objectName.isEmpty() ? QStringLiteral("(unnamed object)") : node.objectName;
}

}  // namespace

std::vector<AccessibleNode> ReadAccessibleTree(QWidget* window) {
  std::vector<AccessibleNode> nodes;
  Walk(QAccessible::queryAccessibleInterface(window), nodes, 0);
  return nodes;
}

AccessibleNode ReadAccessible(QWidget* widget) {
  return Read(QAccessible::queryAccessibleInterface(widget));
}

QStringList AccessibilityProblems(QWidget* window) {
  QStringList problems;
  // Only a top-level widget is checked for the window or dialog role. A child widget passed in
  // skips that check.
  if (window->isWindow()) {
    const QAccessible::Role role = ReadAccessible(window).role;
    if (role != QAccessible::Window && role != QAccessible::Dialog)
      problems << Where(ReadAccessible(window)) + QStringLiteral(": the window does not read as one");
  }
  // Role and spoken name, lower case -> object name: a tab and a button may
  // share a caption, as they read differently.
  QHash<QString, QString> controlNamed;
  for (const AccessibleNode& node : ReadAccessibleTree(window)) {
    if (node.objectName.startsWith(QLatin1String("qt_")))
      continue;  // parts of Qt's own widgets
    if (!IsControl(node.role))
      continue;
    const QString name = node.name.trimmed();
    if (name.isEmpty()) {
      problems << Where(node) + QStringLiteral(": control without a name");
      continue;
    }
    if (IsInternalName(node))
      problems << Where(node) + QStringLiteral(": reads its code name \"") + name + QLatin1Char('"');
    // The key is the role number plus the lower-cased name, so a push button "OK" and another push
    // button "ok" collide while a tab "OK" does not. The first control keeps the key, and each
    // later one is reported against it.
    const QString key = QString::number(node.role) + QLatin1Char(' ') + name.toLower();
    if (controlNamed.contains(key))
      problems << Where(node) + QStringLiteral(": reads \"") + name +
                      QStringLiteral("\" as ") + controlNamed.value(key) + QStringLiteral(" does");
    else
      controlNamed.insert(key, Where(node));
  }
  // A label whose name was set to its caption hides what it shows unless it
  // exposes that as its value or text.
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // Labels hidden within this window and labels with no accessible name are left out.
    if (!label->isVisibleTo(window) || label->accessibleName().isEmpty())
      continue;
    // Line breaks read as blanks.
    const QString shown = label->text().simplified();
    // Rich-text and picture labels are skipped, as their shown text cannot be compared as plain
    // text.
    if (shown.isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
      continue;
    const AccessibleNode node = ReadAccessible(label);
    // Passes when the name contains the shown text (such as "Free space: 3 GB" for "3 GB") or when
    // the value or text equals it. Otherwise the label's content is reported as hidden.
    if (!node.name.simplified().contains(shown) && node.value.simplified() != shown &&
        node.text.simplified() != shown)
      problems << Where(node) + QStringLiteral(": shows \"") + shown +
                      QStringLiteral("\" but reads only \"") + node.name + QLatin1Char('"');
  }
  return problems;
}

bool DoAccessibleAction(QWidget* widget, const QString& action) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
  // Returns false without acting when the widget has no interface or its interface does not list
  // the action. Otherwise it runs the action and returns true.
  if (!actions || !actions->actionNames().contains(action))
    return false;
  actions->doAction(action);
  return true;
}

}  // namespace tolvar::testing
