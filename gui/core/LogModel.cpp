// SPDX-License-Identifier: MIT
#include "gui/core/LogModel.h"

#include <QFont>

#include "gui/core/DisplayText.h"

namespace tolvar {

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

int LogModel::Comment(const QString& comment, int icon, const CommentStyle& style) {
  std::vector<LogEntry> added;
  if (comment.isEmpty()) {
    // Adds one blank entry even without the separator and returns kIconNone whatever icon was
    // passed.
    added.push_back({});
    Append(std::move(added));
    return kIconNone;
  }
  // Only CR LF splits; a lone LF stays inside one entry.
  const QStringList lines = comment.split(QStringLiteral("\r\n"));
  if (style.separator && !entries_.empty())
    added.push_back({});
  for (qsizetype i = 0; i < lines.size(); ++i) {
    LogEntry e;
    e.text = lines[i];
    if (i == 0) {
      if (style.treeLines && icon == kIconNone) {
        // For example, "A\r\nB\r\nC" with tree lines and icon 0 gives A 18, B 18 and C 19; a
        // single line gives 19.
        icon = lines.size() == 1 ? kIconTreeEnd : kIconTreeBranch;
      }
      e.icon = icon;
      e.toolTip = style.toolTip;
      e.launchAs = style.launchAs;
      e.bold = style.bold;
    } else {
      // Tool tip, launch and bold belong to the first line only, and columns to the lines after
      // it.
      e.columns = style.columns;
      if (style.treeLines)
        e.icon = i == lines.size() - 1 ? kIconTreeEnd : kIconTreeBranch;
    }
    added.push_back(std::move(e));
  }
  Append(std::move(added));
  return icon;
}

void LogModel::CommentQueue(const QStringList& comments, int icon) {
  std::vector<LogEntry> added;
  // Each line gets the same icon, with no separator or tree lines; an empty list adds nothing.
  for (const QString& s : comments)
    added.push_back({s, icon, false, {}, kLaunchNone});
  Append(std::move(added));
}

void LogModel::ClearComments() {
  beginResetModel();
  entries_.clear();
  endResetModel();
}

QString LogModel::AllText() const {
  QStringList texts;
  for (const LogEntry& e : entries_)
    texts << e.text;
  return texts.join(QStringLiteral("\r\n"));
}

int LogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty QVariant rather than reading outside entries_.
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const LogEntry& e = entries_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return ShownText(e.text);
    case Qt::ToolTipRole:
      return e.toolTip.isEmpty() ? QVariant() : QVariant(ShownText(e.toolTip));
    case IconRole:
      return e.icon;
    case LaunchRole:
      return e.launchAs;
    case BoldRole:
      return e.bold;
    case ColumnsRole:
      return e.columns;
    case Qt::FontRole: {
      if (!e.bold)
        return {};
      QFont f;
      f.setBold(true);
      return f;
    }
    default:
      return {};
  }
}

// The whole batch goes in under one insert notice, and entriesAdded is emitted only after the rows
// exist; an empty batch emits nothing.
void LogModel::Append(std::vector<LogEntry> added) {
  if (added.empty())
    return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
  for (auto& e : added)
    entries_.push_back(std::move(e));
  endInsertRows();
  emit entriesAdded();
}

}  // namespace tolvar
