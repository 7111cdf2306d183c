// SPDX-License-Identifier: MIT
#include "gui/editor/EditorListView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include "gui/editor/EntryListModel.h"
#include "gui/editor/LayoutTreeModel.h"

namespace tolvar {

// Builds each row's look on top of the base option. Three independent checks apply: the folder
// role makes a row bold, the name column always gets a folder or file icon, and the marked role
// greys and italicises the text. A marked folder is therefore bold, italic and grey at once.
void EditorListDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.data(EntryListModel::kFolderRole).toBool())
    option->font.setBold(true);
  if (index.column() == EntryListModel::kNameColumn) {
    option->features |= QStyleOptionViewItem::HasDecoration;
    // Uses the application style when the option carries no widget, so an icon is still found.
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    option->icon =
        style->standardIcon(index.data(EntryListModel::kFolderRole).toBool() ? QStyle::SP_DirIcon
                                                                             : QStyle::SP_FileIcon);
  }
  if (index.data(EntryListModel::kMarkedRole).toBool()) {
    // Ghosted: a Cut or Copy is waiting for Paste.
    QColor text = option->palette.color(QPalette::Disabled, QPalette::Text);
    // Both the normal and the highlighted text colour are set, so a marked row stays ghosted while
    // selected.
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->font.setItalic(true);
  }
}

void ExplorerDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
  QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
  // Root nodes get the drive picture and folder nodes the folder picture. Every other kind keeps
  // the file picture set just above.
  switch (index.data(LayoutTreeModel::kKindRole).toInt()) {
    case LayoutTreeModel::kRootNode:
      picture = QStyle::SP_DriveDVDIcon;
      break;
    case LayoutTreeModel::kFolderNode:
      picture = QStyle::SP_DirIcon;
      break;
    default:
      break;
  }
  option->features |= QStyleOptionViewItem::HasDecoration;
  option->icon = style->standardIcon(picture);
}

// Starts as a drag source only. Rows can be dragged out as copies, but nothing is taken in until
// SetDropHandler installs a handler.
EditorListView::EditorListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setItemDelegate(new EditorListDelegate(this));
  setAutoScroll(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
  // Columns keep their own widths instead of the last one stretching to fill the view.
  header()->setStretchLastSection(false);
}

// An empty handler switches the view back to drag-only and turns drop acceptance off. The flag is
// set on the viewport too, because drag events arrive there.
void EditorListView::SetDropHandler(DropHandler handler) {
  m_drop = std::move(handler);
  setAcceptDrops(static_cast<bool>(m_drop));
  setDragDropMode(m_drop ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
  viewport()->setAcceptDrops(static_cast<bool>(m_drop));
}

// Any one of the three formats is enough here. The content is judged later by the handler, which
// may still refuse the drop.
bool EditorListView::Droppable(const QMimeData& data) {
  return data.hasFormat(QString::fromLatin1(kEditorRowsMime)) ||
         data.hasFormat(QString::fromLatin1(kLayoutPathMime)) || data.hasUrls();
}

void EditorListView::dragEnterEvent(QDragEnterEvent* event) {
  // The enter event must be accepted for the view to receive the move and drop events that follow.
  if (m_drop && event->mimeData() && Droppable(*event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void EditorListView::dragMoveEvent(QDragMoveEvent* event) {
  if (m_drop && event->mimeData() && Droppable(*event->mimeData())) {
    // The base class scrolls near the edges while dragging.
    QTreeView::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void EditorListView::dropEvent(QDropEvent* event) {
  if (!m_drop || !event->mimeData()) {
    event->ignore();
    return;
  }
  // A point over empty space below the rows gives an invalid index, so the handler receives -1.
  // The point is also passed in screen coordinates.
  const QPoint at = event->position().toPoint();
  const QModelIndex under = indexAt(at);
  const bool taken =
      m_drop(*event->mimeData(), under.isValid() ? under.row() : -1, viewport()->mapToGlobal(at));
  // The rows are placed by the handler; the source never removes them.
  event->setDropAction(Qt::CopyAction);
  // The handler's answer alone decides whether the drop counts as taken.
  if (taken)
    event->accept();
  else
    event->ignore();
  // The base drop handling is skipped, so its auto-scroll and drag state are reset here and the
  // viewport is repainted to clear the drop indicator.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

}  // namespace tolvar
