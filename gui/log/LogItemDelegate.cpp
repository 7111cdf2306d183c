// SPDX-License-Identifier: MIT
#include "gui/log/LogItemDelegate.h"

#include <QFontDatabase>

#include <QApplication>
#include <QPainter>

#include "gui/core/LogModel.h"
#include "gui/widgets/IconSet.h"

namespace tolvar {
namespace {

// Tree-line icons are never drawn as pictures; paint draws them as lines instead, so both
// initStyleOption and paint need this test.
bool IsTreeLine(int icon) {
  return icon == kIconTreeBranch || icon == kIconTreeEnd;
}

// A fully transparent 16x16 pixmap fills the decoration slot for rows that show no picture, so the
// slot keeps its width.
QIcon BlankIcon() {
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

}  // namespace

void LogItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const int icon = index.data(LogModel::IconRole).toInt();
  // Every row keeps the icon column, so texts line up.
  option->features |= QStyleOptionViewItem::HasDecoration;
  option->decorationSize = QSize(16, 16);
  // Rows with a tree-line icon or an icon that has no picture get the blank icon, so their text
  // still starts where every other row's text does.
  option->icon = HasLogIcon(icon) && !IsTreeLine(icon) ? LogIconFor(icon) : BlankIcon();
  option->font.setBold(index.data(LogModel::BoldRole).toBool());
  // Padded columns line up only when every character is as wide as the next.
  if (index.data(LogModel::ColumnsRole).toBool()) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    option->font.setFamilies(fixed.families());
    option->font.setStyleHint(QFont::Monospace);
    option->font.setFixedPitch(true);
  }
}

void LogItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const int icon = index.data(LogModel::IconRole).toInt();
  if (!IsTreeLine(icon))
    return;
  QStyleOptionViewItem opt = option;
  // The option passed to paint has not been through initStyleOption, so this copy is needed for
  // the forced decoration feature and size that subElementRect measures from.
  initStyleOption(&opt, index);
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect decoration = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
  // The vertical line runs through the slot's middle, one pixel left: a slot from x=4 with width
  // 16 gives 4 + 8 - 1 = 11.
  const int x = decoration.left() + decoration.width() / 2 - 1;
  const int y = option.rect.center().y();
  painter->save();
  painter->setPen(QPen(QColor(130, 130, 130), 1));
  // A branch row's line runs the full row height to join the row below; an end row stops at the
  // middle, closing the group. The horizontal stroke then goes from the middle to the slot's right
  // edge.
  painter->drawLine(x, option.rect.top(), x, icon == kIconTreeEnd ? y : option.rect.bottom());
  painter->drawLine(x, y, decoration.right(), y);
  painter->restore();
}

}  // namespace tolvar
