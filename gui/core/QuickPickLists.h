// SPDX-License-Identifier: MIT
#pragma once
// The short lists of recent and nearby files that fill the main window's
// pop-up menus. Each returns full paths.
#include <QString>
#include <QStringList>

#include <vector>

#include "gui/core/Sorting.h"

namespace tolvar {

class Settings;

// Files (not folders) of folder whose extension is extension (with the
// dot, letter case ignored), with their last-write times, unsorted.
std::vector<FileTimeEntry> FindFiles(const QString& folder, const QString& extension);

// The recent-layout slots whose files still exist, in slot order.
QStringList RecentLayouts(const Settings& settings);
// The recent layouts, then the newest ".lyt" files of the previous layout
// folder not yet listed, up to 10; sorted by path.
QStringList RecentAndFolderLayouts(const Settings& settings);
// ".lyt" files of the previous layout folder whose names start with name
// (else with its first character), newest 10, sorted by path; when there
// are none, the recent layouts.
QStringList LayoutsLike(const Settings& settings, const QString& name);
// Sub-folders of the previous game folder's parent that hold a default.xbe,
// newest first, at most 7.
QStringList GameFolders(const Settings& settings);
// ".iso", ".cso" and ".cci" files of the previous image folder, newest
// first, at most 10; a split image only by its first part.
QStringList ImageFiles(const Settings& settings);

}  // namespace tolvar
