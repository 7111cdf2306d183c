// SPDX-License-Identifier: MIT
#pragma once
// Lets a local game folder, image or layout be dropped on a console folder
// of a view: the drag is accepted only over a folder that can take it, and
// the drop hands folder and source on.
#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QMimeData;
class QPoint;

namespace tolvar::explorer {

class UploadDrop : public QObject {
  Q_OBJECT
 public:
  // The console folder (drive-letter form) under `pos` of `view`'s
  // viewport, "" where nothing may be dropped.
  using FolderAt = std::function<QString(QAbstractItemView& view, const QPoint& pos)>;
  using Dropped = std::function<void(const QString& folder, const QString& source)>;

  UploadDrop(FolderAt folderAt, Dropped dropped, QObject* parent);

  void Watch(QAbstractItemView& view);

  // The one local folder, image or layout the data names, or "".
  static QString DroppedSource(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FolderAt m_folderAt;
  Dropped m_dropped;
};

}  // namespace tolvar::explorer
