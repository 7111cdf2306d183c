// SPDX-License-Identifier: MIT
#pragma once
// Searching and sorting the program's lists.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvar {

// Index of the first entry equal to text ignoring letter case, or -1.
qsizetype FindInList(const QString& text, const QStringList& list);
// Sorts entries low to high (inclusive) ascending, ordinal comparison.
void SortStrings(QStringList& list, qsizetype low, qsizetype high);

struct FileTimeEntry {
  QDateTime time;  // last write
  QString path;
};
// Sorts entries low to high (inclusive), newest first.
void SortByFileTime(std::vector<FileTimeEntry>& list, size_t low, size_t high);

}  // namespace tolvar
