// SPDX-License-Identifier: MIT
#pragma once
// A list of the layout editor: fixed-width rows over an EntryListModel,
// folders bold and icons by kind, marked rows ghosted, and drops handed to
// the window.
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

class QMimeData;

namespace tolvar {

class EditorListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The explorer tree's pictures: root, folder and file nodes.
class ExplorerDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class EditorListView : public QTreeView {
  Q_OBJECT
 public:
  // row: the row under the drop point, -1 below the last row.
  using DropHandler = std::function<bool(const QMimeData& data, int row, const QPoint& globalPos)>;

  explicit EditorListView(QWidget* parent = nullptr);
  // Without a handler the list takes no drops.
  void SetDropHandler(DropHandler handler);
  // Accepts what the handler may take: editor rows, a tree path or host files.
  static bool Droppable(const QMimeData& data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  DropHandler m_drop;
};

}  // namespace tolvar
