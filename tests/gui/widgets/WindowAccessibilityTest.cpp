// SPDX-License-Identifier: MIT
// Tool windows read as windows, open context menus can be found from the
// program's root, and the reading of a window catches names that mean nothing
// to a listener.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

// A QWidget subclass whose only addition is the title "Log"; the tests expect it, shown top-level,
// to read as a Window named by that title, where a bare QWidget would not.
class ToolWindow : public QWidget {
 public:
  ToolWindow() { setWindowTitle(QStringLiteral("Log")); }
};

TEST(WindowAccessibility, AToolWindowReadsAsAWindowNamedByItsTitle) {
  ToolWindow window;
  window.show();
  const testing::AccessibleNode node = testing::ReadAccessible(&window);
  EXPECT_EQ(node.role, QAccessible::Window);
  EXPECT_EQ(node.name, QStringLiteral("Log"));
}

// A button shown on its own is also a top-level widget; this checks that the reading does not turn
// every top-level widget into a Window.
TEST(WindowAccessibility, AControlShownAloneKeepsItsOwnRole) {
  QPushButton button(QStringLiteral("Refresh"));
  button.show();
  EXPECT_EQ(testing::ReadAccessible(&button).role, QAccessible::PushButton);
}

// Lists the objects behind the children of the application's accessible root, skipping null
// children. It also checks that each child's index comes back through indexOfChild, so walking by
// index and looking up by object agree.
QList<QObject*> ProgramChildren() {
  QList<QObject*> children;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* child = root->child(i)) {
      children << child->object();
      EXPECT_EQ(root->indexOfChild(child), i);
    }
  return children;
}

TEST(WindowAccessibility, AnOpenContextMenuIsAmongTheProgramsChildrenUntilItCloses) {
  ToolWindow window;
  window.show();
  // Parented to the window so it is deleted with it; it is created but not yet shown.
  auto* menu = new QMenu(&window);
  menu->setAccessibleName(QStringLiteral("Files"));
  menu->addAction(QStringLiteral("Remove"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A menu that has not popped up must not be among the root's children.
  EXPECT_FALSE(ProgramChildren().contains(menu));

  // The point 10,10 inside the window is mapped to screen coordinates so the menu opens over the
  // window.
  menu->popup(window.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QList<QObject*> open = ProgramChildren();
  EXPECT_TRUE(open.contains(&window));
  ASSERT_TRUE(open.contains(menu));
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu);
  EXPECT_EQ(read->role(), QAccessible::PopupMenu);
  EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Files"));
  // The single added action is the menu's only accessible child.
  ASSERT_EQ(read->childCount(), 1);
  EXPECT_EQ(read->child(0)->text(QAccessible::Name), QStringLiteral("Remove"));

  // Once closed, the menu must leave the root's children again.
  menu->close();
  EXPECT_FALSE(ProgramChildren().contains(menu));
}

TEST(AccessibilityReading, FindsWindowsAndNamesThatMeanNothingToAListener) {
  struct Case {
    const char* what;
    bool toolWindow;               // else a bare QWidget, which reads as filler
    QStringList buttonNames;       // spoken names of the window's buttons
    QStringList expectedProblems;  // beginnings of the problems, in order
  };
  // Expected problems are prefixes, matched in order; in the duplicate case the two names differ
  // only in letter case, and they still count as the same spoken name.
  const Case cases[] = {
      {"a sound window", true, {"Browse Game Folder", "Browse Layout Folder"}, {}},
      {"filler", false, {"OK"}, {"(unnamed object): the window does not read as one"}},
      {"code name", true, {"lstGameFolders"}, {"button0: reads its code name"}},
      {"indexed code name", true, {"cmdBrowseFolder(0)"}, {"button0: reads its code name"}},
      {"duplicate", true, {"Browse Folder", "browse folder"}, {"button1: reads \"browse folder\" as button0"}},
  };
  for (const Case& c : cases) {
    // The window owns its buttons through parenting, so each pass frees the whole tree when the
    // unique_ptr goes out of scope.
    std::unique_ptr<QWidget> window(c.toolWindow ? new ToolWindow : new QWidget);
    int index = 0;
    for (const QString& name : c.buttonNames) {
      // Every button shows the same text "...", so the problems can come only from the accessible
      // names; the object names button0, button1 and so on are what the problems are reported
      // under.
      auto* button = new QPushButton(QStringLiteral("..."), window.get());
      button->setObjectName(QStringLiteral("button%1").arg(index++));
      button->setAccessibleName(name);
    }
    window->show();
    const QStringList problems = testing::AccessibilityProblems(window.get());
    // The count is asserted before the loop below indexes expectedProblems, and the message lists
    // every problem found.
    ASSERT_EQ(problems.size(), c.expectedProblems.size())
        << c.what << ": " << problems.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < problems.size(); ++i)
      EXPECT_TRUE(problems[i].startsWith(c.expectedProblems[i]))
          << c.what << ": " << problems[i].toStdString();
  }
}

}  // namespace
}  // namespace tolvar
