// SPDX-License-Identifier: MIT
#pragma once
// The XBE files of a game folder, down to a number of sub-folder levels.
#include <QString>
#include <QStringList>

#include <functional>

namespace tolvar {

// Whether the file name's extension (from its last dot) is ".xbe", letter
// case ignored; a backup such as "default.xbe_orig" is not.
bool IsXbeName(const QString& name);

// Full paths of the XBE files in folder and, depth-first, in its
// sub-folders down to `depth` levels (0: the folder alone; below 0 as 0).
// Folders whose names begin with a dot are skipped. keepGoing is asked on
// entering every folder; when it says no, the search ends with what it has.
QStringList FindXbes(const QString& folder, int depth, const std::function<bool()>& keepGoing = {});

}  // namespace tolvar
