// SPDX-License-Identifier: MIT
#include "gui/editor/LayoutTreeModel.h"

#include <QMimeData>

#include <algorithm>
#include <unordered_map>

#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutText.h"

namespace tolvar {

// Keeps a reference to the layout, so the layout must outlive the model; the tree has no rows at
// all until Rebuild runs.
LayoutTreeModel::LayoutTreeModel(const LayoutFile& layout, QObject* parent)
    : QAbstractItemModel(parent), m_layout(layout) {}

void LayoutTreeModel::Rebuild() {
  // The whole node list is replaced between the reset calls, so any index or internal id handed
  // out earlier is dead afterwards.
  beginResetModel();
  m_nodes.clear();
  m_nodes.push_back(Node{-1, 0, 0, kRootNode, {}});
  std::unordered_map<QString, int> folderNode;  // letter-case key -> node
  folderNode.emplace(LayoutKey(u"\\"), 0);
  std::vector<qint32> folders;
  for (qint32 n = 1; n <= m_layout.FolderCount(); ++n) {
    const qint32 entry = m_layout.GetFolderListLine(n);
    // The layout's own "\" folder entry is skipped because node 0 already stands for that path.
    if (m_layout.GetFile(entry) != QStringLiteral("\\"))
      folders.push_back(entry);
  }
  // Keys are looked up by entry number, so the vector covers entries 1 through TotalCount.
  std::vector<QString> keys(static_cast<size_t>(m_layout.TotalCount()) + 1);
  for (qint32 e : folders)
    keys[e] = LayoutKey(m_layout.GetFile(e));
  // A path sorts before every longer path that begins with it, so sorting by the case-folded key
  // puts each parent before its children; the stable sort keeps layout order for equal keys.
  std::stable_sort(folders.begin(), folders.end(),
                   [&](qint32 a, qint32 b) { return keys[a] < keys[b]; });
  const auto attach = [this](int parentNode, qint32 entry, Kind kind) {
    // The new node's row is the parent's current child count. Positions are used instead of
    // references because push_back may move the vector's elements.
    Node node{parentNode, static_cast<int>(m_nodes[parentNode].children.size()), entry, kind, {}};
    m_nodes.push_back(node);
    const int id = static_cast<int>(m_nodes.size()) - 1;
    m_nodes[parentNode].children.push_back(id);
    return id;
  };
  const auto parentNodeOf = [&](const QString& path) {
    const auto it = folderNode.find(LayoutKey(ParentPath(path)));
    // A path whose parent folder has no node goes under the root.
    return it == folderNode.end() ? 0 : it->second;
  };
  // Sorted order puts every parent before its children.
  for (qint32 e : folders) {
    // A later folder entry whose path differs only in letter case is dropped, and the first one
    // keeps the node.
    if (folderNode.count(keys[e]))
      continue;
    folderNode.emplace(keys[e], attach(parentNodeOf(m_layout.GetFile(e)), e, kFolderNode));
  }
  // Files are attached only after every folder node exists, in the layout's file-list order.
  for (qint32 n = 1; n <= m_layout.FileCount(); ++n) {
    const qint32 e = m_layout.GetFileListLine(n);
    attach(parentNodeOf(m_layout.GetFile(e)), e, kFileNode);
  }
  endResetModel();
}

QString LayoutTreeModel::PathOf(const Node& node) const {
  return node.kind == kRootNode ? QStringLiteral("\\") : m_layout.GetFile(node.entry);
}

QModelIndex LayoutTreeModel::RootIndex() const {
  return m_nodes.empty() ? QModelIndex() : createIndex(0, 0, quintptr(0));
}

QModelIndex LayoutTreeModel::FolderIndex(const QString& path) const {
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    const Node& n = m_nodes[i];
    // This is a linear scan over the root and the folder nodes that ignores case, so "\" finds the
    // root. An invalid index means there is no such folder.
    if (n.kind != kFileNode && PathOf(n).compare(path, Qt::CaseInsensitive) == 0)
      return createIndex(n.row, 0, quintptr(i));
  }
  return {};
}

QModelIndex LayoutTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || m_nodes.empty())
    return {};
  if (!parent.isValid())
    return row == 0 ? RootIndex() : QModelIndex();
  // Each index carries its node's position in m_nodes as its internal id, and the top level holds
  // only the root at row 0.
  const Node& p = m_nodes[parent.internalId()];
  if (row >= static_cast<int>(p.children.size()))
    return {};
  return createIndex(row, 0, quintptr(p.children[row]));
}

QModelIndex LayoutTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid())
    return {};
  const int p = m_nodes[child.internalId()].parent;
  // Only the root has parent -1, so its parent is the invisible top level.
  if (p < 0)
    return {};
  return createIndex(m_nodes[p].row, 0, quintptr(p));
}

int LayoutTreeModel::rowCount(const QModelIndex& parent) const {
  if (m_nodes.empty())
    return 0;
  if (!parent.isValid())
    return 1;
  return static_cast<int>(m_nodes[parent.internalId()].children.size());
}

int LayoutTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QVariant LayoutTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  const Node& n = m_nodes[index.internalId()];
  switch (role) {
    case Qt::DisplayRole:
      return n.kind == kRootNode ? m_layout.Tag(QStringLiteral("DISC TITLE"))
                                 : LastComponent(m_layout.GetFile(n.entry));
    case Qt::ToolTipRole:
    case kPathRole:
      return PathOf(n);
    case kKindRole:
      return static_cast<int>(n.kind);
    default:
      return {};
  }
}

Qt::ItemFlags LayoutTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractItemModel::flags(index);
  return index.isValid() && m_drag ? f | Qt::ItemIsDragEnabled : f;
}

QStringList LayoutTreeModel::mimeTypes() const {
  return {QString::fromLatin1(kLayoutPathMime)};
}

QMimeData* LayoutTreeModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty() || !indexes.first().isValid())
    return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLayoutPathMime),
                PathOf(m_nodes[indexes.first().internalId()]).toUtf8());
  return data;
}

}  // namespace tolvar
