// SPDX-License-Identifier: MIT
#include "gui/gametools/XbeFileList.h"

#include <algorithm>

#include "gui/core/PathNames.h"

namespace tolvar {

void XbeFileList::Fill(const QString& folder, const QStringList& paths) {
  // A row's text is "…" and the path with the first base.size() characters dropped: base
  // "C:/Games" and "C:/Games/Halo/default.xbe" give "…/Halo/default.xbe".
  const QString base = WithoutTrailingSeparator(folder);
  beginResetModel();
  m_rows.clear();
  for (const QString& path : paths)
    m_rows.push_back({path, QStringLiteral("\u2026") + path.mid(base.size()), false});
  endResetModel();
  // checksChanged fires even when the list ends up empty, so PatchEnabled is re-read.
  emit checksChanged();
}

void XbeFileList::Clear() {
  // Clear is an empty Fill, so it also resets the model and emits checksChanged.
  Fill(QString(), {});
}

void XbeFileList::SetChecked(int row, bool checked) {
  // Through setData, so a call here sends the same signals as a click in the view.
  setData(index(row), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void XbeFileList::CheckAll() {
  if (m_rows.empty())
    return;
  for (Row& row : m_rows)
    row.checked = true;
  // One dataChanged covers every row; both signals fire even when every row was already checked.
  emit dataChanged(index(0), index(Count() - 1), {Qt::CheckStateRole});
  emit checksChanged();
}

int XbeFileList::CheckedCount() const {
  return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.checked; }));
}

QStringList XbeFileList::CheckedPaths() const {
  QStringList paths;
  for (const auto& [path, text] : CheckedRows())
    paths.append(path);
  return paths;
}

std::vector<std::pair<QString, QString>> XbeFileList::CheckedRows() const {
  std::vector<std::pair<QString, QString>> rows;
  for (const Row& row : m_rows) {
    if (row.checked)
      rows.emplace_back(row.path, row.text);
  }
  return rows;
}

int XbeFileList::rowCount(const QModelIndex& parent) const {
  // A flat list: any valid parent has no children.
  return parent.isValid() ? 0 : Count();
}

QVariant XbeFileList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count())
    return {};
  const Row& row = m_rows[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return row.text;
    case Qt::ToolTipRole:
    case PathRole:
      return row.path;
    case Qt::CheckStateRole:
      return row.checked ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool XbeFileList::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= Count())
    return false;
  // Only Qt::Checked counts; Qt::PartiallyChecked or any other value unchecks.
  const bool checked = value.toInt() == Qt::Checked;
  Row& row = m_rows[size_t(index.row())];
  // Signals go out only on a real change; an unchanged value still returns true.
  if (row.checked != checked) {
    row.checked = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checksChanged();
  }
  return true;
}

Qt::ItemFlags XbeFileList::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                         : Qt::NoItemFlags;
}

}  // namespace tolvar
