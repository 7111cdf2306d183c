// SPDX-License-Identifier: MIT
#pragma once
// Draws one log entry: its icon (tree lines run through the whole row so
// that a group reads as one branch) and its text, bold where asked.
#include <QStyledItemDelegate>

namespace tolvar {

class LogItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tolvar
