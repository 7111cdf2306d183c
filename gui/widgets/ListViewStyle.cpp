// SPDX-License-Identifier: MIT
#include "gui/widgets/ListViewStyle.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

#include "gui/core/Settings.h"

namespace tolvar {
namespace {

// High bit marking a value as a system colour index rather than a literal RGB colour.
constexpr quint32 kSystemColorFlag = 0x80000000;
constexpr double kLedgerWidthTwips = 18000;
constexpr double kLedgerBandTwips = 255;

}  // namespace

// Literal colours store their bytes in reverse: 0x00FF8000 gives red 0x00, green 0x80 and blue
// 0xFF. A system index uses only the low byte and maps to the matching role of the given palette.
// Any index not listed falls back to the Window role.
QColor ColorFromWindows(quint32 color, const QPalette& palette) {
  if ((color & kSystemColorFlag) == 0)
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  switch (color & 0xFF) {
    case 5:  // window
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::Text);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 14:  // highlight text
      return palette.color(QPalette::HighlightedText);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 17:  // grey text
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return palette.color(QPalette::ButtonText);
    case 24:  // tool tip background
      return palette.color(QPalette::ToolTipBase);
    case 23:  // tool tip text
      return palette.color(QPalette::ToolTipText);
    default:
      return palette.color(QPalette::Window);
  }
}

// Sizes come from twips per pixel, rounded to the nearest pixel. At 15 twips per pixel the picture
// is 18000/15 = 1200 pixels wide and each band is 255/15 = 17 pixels tall, 34 in all.
QPixmap DrawLedger(const Settings& settings, double twipsPerPixelX, double twipsPerPixelY) {
  const int width = int(std::lround(kLedgerWidthTwips / twipsPerPixelX));
  const int band = int(std::lround(kLedgerBandTwips / twipsPerPixelY));
  QPixmap ledger(width, 2 * band);
  // System colours resolve against a default-constructed palette, not against a widget's.
  const QPalette palette;
  QPainter p(&ledger);
  p.fillRect(0, 0, width, band, ColorFromWindows(settings.LedgerFirstColor(), palette));
  p.fillRect(0, band, width, band, ColorFromWindows(settings.LedgerSecondColor(), palette));
  return ledger;
}

void ApplyListViewStyle(QAbstractItemView& view, const Settings& settings) {
  // System colours resolve against the view's palette as it stands. Each role is read before it is
  // replaced, because the argument is evaluated before setColor runs.
  QPalette palette = view.palette();
  palette.setColor(QPalette::Text, ColorFromWindows(settings.ListViewForeColor(), palette));
  // Alternate row colours give the ledger's two bands at any row height.
  view.setAlternatingRowColors(settings.LedgerView());
  if (settings.LedgerView()) {
    palette.setColor(QPalette::Base, ColorFromWindows(settings.LedgerFirstColor(), palette));
    palette.setColor(QPalette::AlternateBase,
                     ColorFromWindows(settings.LedgerSecondColor(), palette));
  } else {
    palette.setColor(QPalette::Base, ColorFromWindows(settings.ListViewBackColor(), palette));
  }
  view.setPalette(palette);
}

int SelectedCount(const QAbstractItemView& view) {
  // Counts only the rows QItemSelectionModel reports as selected in full; a view without a
  // selection model has none.
  return view.selectionModel() ? int(view.selectionModel()->selectedRows().size()) : 0;
}

QVector<int> SelectedRows(const QAbstractItemView& view) {
  QVector<int> rows;
  if (!view.selectionModel())
    return rows;
  for (const QModelIndex& index : view.selectionModel()->selectedRows())
    rows << index.row() + 1;
  // Sorted so callers get rows in list order, not in the order they were picked: rows 4 and 1,
  // picked in that order, give {2, 5}.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int FocusedRow(const QAbstractItemView& view) {
  const QModelIndex current = view.currentIndex();
  // Gives 0 when there is no current index, so model row 0 comes back as 1.
  return current.isValid() ? current.row() + 1 : 0;
}

void SetNumbersOnly(QLineEdit& box) {
  // The box owns the validator; the pattern also accepts an empty box, and only ASCII digits pass.
  box.setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &box));
}

QColor ThemeGroupBoxTextColor(const QWidget& window) {
  return window.palette().color(QPalette::WindowText);
}

}  // namespace tolvar
