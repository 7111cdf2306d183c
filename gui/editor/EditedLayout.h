// SPDX-License-Identifier: MIT
#pragma once
// Writing the layout the editor produced: a "USER-OPT" layout derived from
// the loaded one, holding the rows in the order the editor's mode says.
#include <QString>
#include <QStringList>

#include <vector>

#include "gui/layout/LayoutContext.h"

namespace tolvar {

// The entry indices the derived layout lists, in order: mode 1 the rows;
// mode 2 the rows, then every other entry in layout order; mode 3 every
// entry not among the rows. Other modes give nothing.
std::vector<qint32> EditedOrder(int totalCount, int mode, const std::vector<qint32>& rows);

// The whole file: the derived header, the begin marker and the entries.
QStringList EditedLayoutLines(const LayoutContext& ctx, int mode, const std::vector<qint32>& rows);

// Writes the file, replacing it; false (with the reason logged) when it
// cannot be written.
bool WriteEditedLayout(const LayoutContext& ctx, const QString& file, int mode,
                       const std::vector<qint32>& rows);

// Save Layout: chooses the derived layout's name, logs and writes it. The
// written file, or "" when no name was chosen or writing failed (error 11
// logged and shown).
QString ProcessLayoutEditor(const LayoutContext& ctx, int mode, const std::vector<qint32>& rows);

}  // namespace tolvar
