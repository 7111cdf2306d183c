// SPDX-License-Identifier: MIT
#pragma once
// The editor's "Layout Explorer": a root named by the disc title, every
// folder of the layout under its parent in ascending path order, and every
// file as a leaf under its folder in the layout's file order. A drag
// carries the node's path.
#include <QAbstractItemModel>
#include <QString>

#include <vector>

namespace tolvar {

class LayoutFile;

inline constexpr char kLayoutPathMime[] = "application/x-tolvar-layout-path";

class LayoutTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Role : int {
    kPathRole = Qt::UserRole + 1,  // the node's path; "\" for the root
    kKindRole,                     // kRootNode, kFolderNode or kFileNode
  };
  enum Kind : int { kFolderNode = 1, kFileNode = 2, kRootNode = 3 };

  explicit LayoutTreeModel(const LayoutFile& layout, QObject* parent = nullptr);

  // Builds the tree from the layout as it is now.
  void Rebuild();
  void SetDragEnabled(bool enabled) { m_drag = enabled; }

  QModelIndex RootIndex() const;
  QModelIndex FolderIndex(const QString& path) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 private:
  struct Node {
    int parent = -1;
    int row = 0;       // place under the parent
    qint32 entry = 0;  // 0 for the root
    Kind kind = kFolderNode;
    std::vector<int> children;
  };
  QString PathOf(const Node& node) const;

  const LayoutFile& m_layout;
  std::vector<Node> m_nodes;  // [0] is the root
  bool m_drag = true;
};

}  // namespace tolvar
