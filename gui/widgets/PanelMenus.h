// SPDX-License-Identifier: MIT
#pragma once
// Helpers the work panels and the wizard share: pop-up menus of paths to
// pick from, and path boxes that show a long path shortened to fit.
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace tolvar {

// An entry named objectName; disabled entries are shown greyed.
QAction* AddMenuEntry(QMenu& menu, const QString& objectName, const QString& caption,
                      bool enabled = true);

// One entry per path, named namePrefix + "(i)", captioned by `caption` and
// holding the path as data; with no paths, one disabled entry empty.
void AddPathEntries(QMenu& menu, const QString& namePrefix, const QStringList& paths,
                    const std::function<QString(const QString&)>& caption, const QString& empty);

// The path shortened with an ellipsis to the box's width, the full path as
// tool tip.
void ShowPathInBox(QLineEdit& box, const QString& path);

// A menu kept for reuse: cleared when shown again; named for tests and
// accessibility.
QMenu* MakePopupMenu(QWidget* parent, const QString& objectName);

}  // namespace tolvar
