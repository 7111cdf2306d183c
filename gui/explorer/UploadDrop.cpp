// SPDX-License-Identifier: MIT
#include "gui/explorer/UploadDrop.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "gui/core/FileKinds.h"

namespace tolvar::explorer {

UploadDrop::UploadDrop(FolderAt folderAt, Dropped dropped, QObject* parent)
    : QObject(parent), m_folderAt(std::move(folderAt)), m_dropped(std::move(dropped)) {}

// Drag events for an item view arrive at its viewport, not at the view itself. The filter and
// acceptDrops therefore go on the viewport, and one UploadDrop can watch several views.
void UploadDrop::Watch(QAbstractItemView& view) {
  view.viewport()->setAcceptDrops(true);
  view.viewport()->installEventFilter(this);
}

// A path comes back only for exactly one local URL that names a directory, an ISO file, or a
// regular file with a layout extension. Several URLs, a remote URL, or any other kind of file
// gives "".
QString UploadDrop::DroppedSource(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
    return {};
  const QString path = data->urls()[0].toLocalFile();
  const QFileInfo info(path);
  if (info.isDir() || IsISOFile(path) || (info.isFile() && HasLayoutExtension(path)))
    return path;
  return {};
}

bool UploadDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  // The watched object is a viewport from Watch, so its parent is the view that FolderAt is asked
  // about.
  auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
  auto* drop = static_cast<QDropEvent*>(event);
  const QString source = DroppedSource(drop->mimeData());
  // FolderAt is only consulted when there is a source. Without a view or a source, the folder
  // stays "" and the event is ignored below.
  const QString folder =
      view && !source.isEmpty() ? m_folderAt(*view, drop->position().toPoint()) : QString();
  if (folder.isEmpty()) {
    drop->ignore();
    // DragEnter must be accepted for DragMove to follow over other rows.
    if (type == QEvent::DragEnter && !source.isEmpty())
      drop->accept();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop)
    m_dropped(folder, source);
  return true;
}

}  // namespace tolvar::explorer
