/*
 * Helpers for building pop-up menus and showing paths in line edits. AddMenuEntry makes one named
 * action; AddPathEntries adds one such entry per path, with the full path stored as the action's
 * data, or one disabled placeholder when the list is empty. ShowPathInBox shortens a path to fit
 * its box in the box's own font and keeps the full path as the tip. MakePopupMenu gives a named
 * menu owned by its parent.
 */
#include "gui/mainwindow/PanelMenus.h"

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>

#include "gui/core/FileUtilities.h"

namespace tolvar {
namespace {

// The frame and text margins of a line edit, in pixels.
constexpr int kBoxMarginPx = 10;

}  // namespace

QAction* AddMenuEntry(QMenu& menu, const QString& sObjectName, const QString& sCaption,
                      bool bEnabled) {
  QAction* action = menu.addAction(sCaption);
  action->setObjectName(sObjectName);
  action->setEnabled(bEnabled);
  return action;
}

void AddPathEntries(QMenu& menu, const QString& sNamePrefix, const QStringList& paths,
                    const std::function<QString(const QString&)>& caption, const QString& sEmpty) {
  // The placeholder takes the name "(0)", the name the first real entry would have had.
  if (paths.isEmpty()) {
    AddMenuEntry(menu, sNamePrefix + QStringLiteral("(0)"), sEmpty, false);
    return;
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    QAction* action =
        AddMenuEntry(menu, sNamePrefix + QStringLiteral("(%1)").arg(i), caption(paths[i]));
    action->setData(paths[i]);
  }
}

void ShowPathInBox(QLineEdit& box, const QString& sPath) {
  const QFontMetrics metrics(box.font());
  // A floor of 40 px keeps a box that has not been laid out yet (width 0) from asking for a
  // zero-width path; a 200 px box gives 190 px of text.
  const int width = qMax(box.width() - kBoxMarginPx, 40);
  box.setText(CompactPath(
      sPath, width, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
  box.setToolTip(sPath);
  // Puts the cursor at the start so the beginning of the shortened path is what shows.
  box.setCursorPosition(0);
}

QMenu* MakePopupMenu(QWidget* parent, const QString& sObjectName) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(sObjectName);
  return menu;
}

}  // namespace tolvar
