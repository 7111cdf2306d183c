// SPDX-License-Identifier: MIT
#pragma once
// "Build Layout From Game Folder...": a layout listing the contents of the
// game folder, for games whose disc layout is not known.
#include <QString>
#include <QStringList>

#include "gui/layout/LayoutContext.h"

namespace tolvar {

// The header of a dump up to and including the root line.
QStringList DumpHeader(const QString& optimizer, const QString& title, const QString& titleID);

// Asks for the file, writes the dump and logs it. Returns the written file,
// or "" when the user cancelled or it failed (logged). The caller opens the
// result as the current layout.
QString BuildLayoutFromGameFolder(const LayoutContext& ctx);

}  // namespace tolvar
