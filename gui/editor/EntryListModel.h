// SPDX-License-Identifier: MIT
#pragma once
// One list of the layout editor: rows that each stand for an entry of the
// loaded layout (its index is the row's identity), shown with the editor's
// display text and size, and the marks of a Cut or Copy. QtCore only; the
// window draws icons, bold folders and ghosted marks from the roles.
#include <QAbstractTableModel>
#include <QLocale>
#include <QString>

#include <vector>

namespace tolvar {

class LayoutFile;

// Mime type of rows dragged out of an editor list: the list's name, then
// the entry indices.
inline constexpr char kEditorRowsMime[] = "application/x-tolvar-editor-rows";

class EntryListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column : int { kNameColumn = 0, kSizeColumn = 1, kColumnCount = 2 };
  enum Role : int {
    kEntryRole = Qt::UserRole + 1,  // qint32 index in the layout
    kPathRole,                      // the entry's path
    kFolderRole,                    // bool
    kMarkedRole,                    // bool: marked by Cut or Copy
  };

  // `name` tells the lists apart in drags ("upper", "lower").
  EntryListModel(const LayoutFile& layout, const QString& name, QObject* parent = nullptr);

  const QString& Name() const { return m_name; }
  void SetTitle(const QString& title);
  const QString& Title() const { return m_title; }

  const std::vector<qint32>& Entries() const { return m_entries; }
  void SetEntries(std::vector<qint32> entries);
  qint32 EntryAt(int row) const;
  // Row of an entry, -1 when it has none.
  int RowOf(qint32 entry) const;

  void SetMarks(const std::vector<qint32>& entries);
  void ClearMarks();
  bool IsMarked(qint32 entry) const;
  bool HasMarks() const { return m_markCount > 0; }

  // The text of the name column (see DisplayTextFor).
  QString DisplayText(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

  // Whether dragging out of and dropping onto the list are on.
  void SetDragDrop(bool enabled) { m_dragDrop = enabled; }

 private:
  void Changed();
  void EnsureIndex() const;

  const LayoutFile& m_layout;
  QString m_name;
  QString m_title;
  QLocale m_locale;
  std::vector<qint32> m_entries;
  std::vector<char> m_marked;  // by entry index
  qint32 m_markCount = 0;
  bool m_dragDrop = true;
  // Built on demand after a change: row of each entry, and whether a file
  // row continues the previous file row's folder.
  mutable bool m_indexed = false;
  mutable std::vector<int> m_rowOf;
  mutable std::vector<char> m_continues;
};

// Decodes rows dragged from an editor list: the list's name and entries;
// false when the data holds none.
bool DecodeEditorRows(const QMimeData& data, QString& list, std::vector<qint32>& entries);

// The name column's text of an entry: a folder's full path; a file's full
// path when it starts a run, else blanks as long as its folder path plus
// one and its name (one blank for a file in the root), so that names line
// up under the run's first file in a fixed-width font.
QString DisplayTextFor(const QString& path, bool folder, bool continuesRun);

}  // namespace tolvar
