// SPDX-License-Identifier: MIT
#pragma once
// Widget helpers shared by the windows: list styling, list selection
// queries, digit-only boxes and the theme's frame caption colour.
#include <QColor>
#include <QPixmap>
#include <QVector>

class QAbstractItemView;
class QLineEdit;
class QPalette;
class QWidget;

namespace tolvar {

class Settings;

// A colour in the Windows layout (0x00BBGGRR, or 0x80000000 plus a system
// colour index) as the palette shows it.
QColor ColorFromWindows(quint32 color, const QPalette& palette);

// The two-band ledger picture, 18000 x 510 twips: the first ledger colour
// from 0 to 255 twips, the second below it.
QPixmap DrawLedger(const Settings& settings, double twipsPerPixelX, double twipsPerPixelY);

// Text colour from the settings; with LedgerView the rows alternate between
// the two ledger colours, else the background is ListViewBackColor.
void ApplyListViewStyle(QAbstractItemView& view, const Settings& settings);

// Rows are 1-based here, as in every list of the program; 0 means none.
int SelectedCount(const QAbstractItemView& view);
QVector<int> SelectedRows(const QAbstractItemView& view);
int FocusedRow(const QAbstractItemView& view);

// The box accepts digits only.
void SetNumbersOnly(QLineEdit& box);

// Colour of frame captions in the current style.
QColor ThemeGroupBoxTextColor(const QWidget& window);

}  // namespace tolvar
