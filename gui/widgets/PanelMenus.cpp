// SPDX-License-Identifier: MIT
#include "gui/widgets/PanelMenus.h"

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>

#include "gui/core/DisplayText.h"

namespace tolvar {
namespace {

// The frame and text margins of a line edit, in pixels.
constexpr int kBoxMarginPx = 10;

}  // namespace

QAction* AddMenuEntry(QMenu& menu, const QString& objectName, const QString& caption,
                      bool enabled) {
  // The menu owns the action; the caller gets it back to attach data or handlers.
  QAction* action = menu.addAction(caption);
  action->setObjectName(objectName);
  action->setEnabled(enabled);
  return action;
}

void AddPathEntries(QMenu& menu, const QString& namePrefix, const QStringList& paths,
                    const std::function<QString(const QString&)>& caption, const QString& empty) {
  // The placeholder gets the same name a first entry would, namePrefix + "(0)", but it is disabled
  // and holds no data.
  if (paths.isEmpty()) {
    AddMenuEntry(menu, namePrefix + QStringLiteral("(0)"), empty, false);
    return;
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    QAction* action =
        AddMenuEntry(menu, namePrefix + QStringLiteral("(%1)").arg(i), caption(paths[i]));
    // The full path travels as data, so a handler need not parse the caption.
    action->setData(paths[i]);
  }
}

void ShowPathInBox(QLineEdit& box, const QString& path) {
  const QFontMetrics metrics(box.font());
  // The room for text is the box width less the frame margins, never under 40 pixels: a 200-pixel
  // box gives 190, a 30-pixel box gives 40.
  const int width = qMax(box.width() - kBoxMarginPx, 40);
  box.setText(CompactPath(
      path, width, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
  box.setToolTip(path);
  // Puts the cursor at the start, so the start of the shortened path shows rather than its end.
  box.setCursorPosition(0);
}

QMenu* MakePopupMenu(QWidget* parent, const QString& objectName) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(objectName);
  return menu;
}

}  // namespace tolvar
