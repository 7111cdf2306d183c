// SPDX-License-Identifier: MIT
#include "gui/editor/EntryListModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "gui/layout/LayoutFile.h"

namespace tolvar {
namespace {

// The folder part of a path ("\" for the root and a top-level entry).
QStringView FolderOf(QStringView path) {
  // Searches from the end, so a nested path yields its nearest folder. The test `at <= 0` covers a
  // path with no backslash (-1) and a top-level path (0). For example, "\a.txt" gives "\", and
  // "\a\b.txt" gives "\a".
  const qsizetype at = path.lastIndexOf(u'\\');
  return at <= 0 ? QStringView(u"\\") : path.first(at);
}

}  // namespace

// Example: "\a\b.txt" continuing a run has at = 2, so it becomes three blanks plus "b.txt". That
// puts "b.txt" in the same column as in the full path. "\x.txt" has at = 0 and becomes one blank
// plus "x.txt".
QString DisplayTextFor(const QString& path, bool folder, bool continuesRun) {
  if (folder || !continuesRun)
    return path;
  const qsizetype at = path.lastIndexOf(u'\\');
  const QString name = path.mid(at + 1);
  if (at <= 0)
    return QLatin1Char(' ') + name;
  return QString(at + 1, QLatin1Char(' ')) + name;
}

EntryListModel::EntryListModel(const LayoutFile& layout, const QString& name, QObject* parent)
    : QAbstractTableModel(parent), m_layout(layout), m_name(name) {}

void EntryListModel::SetTitle(const QString& title) {
  m_title = title;
  // Only the name column shows the title, so only that section is reported as changed.
  emit headerDataChanged(Qt::Horizontal, kNameColumn, kNameColumn);
}

void EntryListModel::SetEntries(std::vector<qint32> entries) {
  // The reset around the swap makes views drop every row and selection. Changed() runs before
  // endResetModel, so views that query again see no stale row or run cache.
  beginResetModel();
  m_entries = std::move(entries);
  Changed();
  endResetModel();
}

void EntryListModel::Changed() {
  // The caches are rebuilt lazily: the next RowOf or DisplayText calls EnsureIndex.
  m_indexed = false;
  m_rowOf.clear();
  m_continues.clear();
}

void EntryListModel::EnsureIndex() const {
  if (m_indexed)
    return;
  // Has TotalCount()+1 slots, so entry indices 1..TotalCount fit directly. Slot 0 and any
  // out-of-range entry never get a row.
  m_rowOf.assign(static_cast<size_t>(m_layout.TotalCount()) + 1, -1);
  m_continues.assign(m_entries.size(), 0);
  QString previous;  // folder of the previous file row
  bool havePrevious = false;
  for (size_t row = 0; row < m_entries.size(); ++row) {
    const qint32 entry = m_entries[row];
    // Only the first row of a duplicated entry is recorded, because later rows find the slot
    // already set.
    if (entry > 0 && static_cast<size_t>(entry) < m_rowOf.size() && m_rowOf[entry] < 0)
      m_rowOf[entry] = static_cast<int>(row);
    // Folder rows neither get a continuation flag nor end a run. For files "\a\x", folder "\b",
    // file "\a\y", the third row still continues the first.
    if (m_layout.GetType(entry) == u'D')
      continue;
    const QString path = m_layout.GetFile(entry);
    const QStringView folder = FolderOf(path);
    // The comparison ignores case. For example, after "\A\x.txt" the row "\a\y.txt" is flagged and
    // shown indented.
    if (havePrevious && folder.compare(previous, Qt::CaseInsensitive) == 0) {
      m_continues[row] = 1;
    } else {
      // `folder` is a view into `path`, which goes out of scope each iteration, so it is copied.
      previous = folder.toString();
      havePrevious = true;
    }
  }
  m_indexed = true;
}

qint32 EntryListModel::EntryAt(int row) const {
  // Out-of-range rows give 0, which the other methods treat as no entry.
  return row >= 0 && row < static_cast<int>(m_entries.size()) ? m_entries[row] : 0;
}

int EntryListModel::RowOf(qint32 entry) const {
  EnsureIndex();
  // Gives -1 for 0, negative, too large or unlisted entries.
  return entry > 0 && static_cast<size_t>(entry) < m_rowOf.size() ? m_rowOf[entry] : -1;
}

void EntryListModel::SetMarks(const std::vector<qint32>& entries) {
  // The table is rebuilt from scratch, so an entry absent from `entries` loses its mark. A
  // duplicate is counted once and an invalid index not at all, so m_markCount equals the number of
  // set slots.
  m_marked.assign(static_cast<size_t>(m_layout.TotalCount()) + 1, 0);
  m_markCount = 0;
  for (qint32 e : entries) {
    if (e > 0 && static_cast<size_t>(e) < m_marked.size() && !m_marked[e]) {
      m_marked[e] = 1;
      ++m_markCount;
    }
  }
  // Every cell is reported as changed so views repaint kMarkedRole. An empty list sends nothing,
  // since index(-1, ...) would be invalid.
  if (!m_entries.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void EntryListModel::ClearMarks() {
  // With nothing marked, this skips the reallocation and the all-rows repaint.
  if (m_markCount == 0)
    return;
  SetMarks({});
}

bool EntryListModel::IsMarked(qint32 entry) const {
  return entry > 0 && static_cast<size_t>(entry) < m_marked.size() && m_marked[entry];
}

QString EntryListModel::DisplayText(int row) const {
  const qint32 entry = EntryAt(row);
  // This check runs before EnsureIndex, so m_continues is only indexed with a row inside
  // m_entries.
  if (entry == 0)
    return QString();
  EnsureIndex();
  return DisplayTextFor(m_layout.GetFile(entry), m_layout.GetType(entry) == u'D',
                        m_continues[row] != 0);
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  // Guards the m_entries access below against rows from a stale index.
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const qint32 entry = m_entries[index.row()];
  const bool folder = m_layout.GetType(entry) == u'D';
  switch (role) {
    // The name column is read as the full path. Other columns fall through to their displayed
    // text.
    case Qt::AccessibleTextRole:
      // The indent that shows a file continuing its folder says nothing read aloud.
      if (index.column() == kNameColumn)
        return m_layout.GetFile(entry);
      [[fallthrough]];
    case Qt::DisplayRole:
      if (index.column() == kSizeColumn) {
        // Folders have no size and show a single blank.
        if (folder)
          return QStringLiteral(" ");
        // Formats with the model's own locale, which gives grouped digits.
        return m_locale.toString(m_layout.GetSize(entry));
      }
      return DisplayText(index.row());
    case Qt::ToolTipRole:
      return index.column() == kNameColumn ? QVariant(m_layout.GetFile(entry)) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kSizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                           : QVariant();
    case kEntryRole:
      return entry;
    case kPathRole:
      return m_layout.GetFile(entry);
    case kFolderRole:
      return folder;
    case kMarkedRole:
      return IsMarked(entry);
    default:
      return {};
  }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  // Any section other than the name column gets "Size".
  return section == kNameColumn ? m_title : QStringLiteral("Size");
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!m_dragDrop)
    return f;
  // Only real rows can be dragged. Drops are also allowed on the invalid index, which stands for
  // the empty area below the rows.
  if (index.isValid())
    f |= Qt::ItemIsDragEnabled;
  return f | Qt::ItemIsDropEnabled;
}

QStringList EntryListModel::mimeTypes() const {
  return {QString::fromLatin1(kEditorRowsMime)};
}

QMimeData* EntryListModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(indexes.size()));
  for (const QModelIndex& i : indexes) {
    // Only name-column indexes are counted, so a row selected across both columns is written once.
    // Rows are sorted and deduplicated to keep list order.
    if (i.isValid() && i.column() == kNameColumn)
      rows.push_back(i.row());
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The layout is name, count, then entries; DecodeEditorRows reads them back in that order.
  out << m_name << static_cast<qint32>(rows.size());
  for (int row : rows)
    out << EntryAt(row);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kEditorRowsMime), bytes);
  return data;
}

Qt::DropActions EntryListModel::supportedDragActions() const {
  return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions EntryListModel::supportedDropActions() const {
  return Qt::MoveAction | Qt::CopyAction;
}

bool DecodeEditorRows(const QMimeData& data, QString& list, std::vector<qint32>& entries) {
  const QString type = QString::fromLatin1(kEditorRowsMime);
  if (!data.hasFormat(type))
    return false;
  QByteArray bytes = data.data(type);
  QDataStream in(&bytes, QIODevice::ReadOnly);
  qint32 count = 0;
  in >> list >> count;
  // A stream error or negative count rejects the data before `entries` is touched.
  if (in.status() != QDataStream::Ok || count < 0)
    return false;
  entries.clear();
  // The loop stops at the first failed read. The final status check then rejects a truncated
  // payload, although `entries` may hold the values read so far.
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 e = 0;
    in >> e;
    entries.push_back(e);
  }
  return in.status() == QDataStream::Ok;
}

}  // namespace tolvar
