// SPDX-License-Identifier: MIT
#pragma once
// The XBE files found in the game folder, each a row with a check box: its
// key the full path, its text "…" and the path below the game folder.
#include <QAbstractListModel>
#include <QStringList>

#include <vector>

namespace tolvar {

class XbeFileList : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { PathRole = Qt::UserRole + 1 };

  explicit XbeFileList(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Unchecked rows for paths, all inside folder.
  void Fill(const QString& folder, const QStringList& paths);
  void Clear();

  int Count() const { return int(m_rows.size()); }
  QString Path(int row) const { return m_rows.at(row).path; }
  QString Text(int row) const { return m_rows.at(row).text; }
  bool Checked(int row) const { return m_rows.at(row).checked; }
  void SetChecked(int row, bool checked);
  void CheckAll();
  int CheckedCount() const;
  QStringList CheckedPaths() const;
  // The checked rows: their keys and texts, in list order.
  std::vector<std::pair<QString, QString>> CheckedRows() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A row was checked or unchecked, or the rows changed.
  void checksChanged();

 private:
  struct Row {
    QString path;
    QString text;
    bool checked = false;
  };
  std::vector<Row> m_rows;
};

}  // namespace tolvar
