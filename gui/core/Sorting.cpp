// SPDX-License-Identifier: MIT
#include "gui/core/Sorting.h"

#include <algorithm>

namespace tolvar {

// Linear scan that ignores letter case. Among duplicates the first wins; an empty list or no match
// gives -1.
qsizetype FindInList(const QString& text, const QStringList& list) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].compare(text, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

void SortStrings(QStringList& list, qsizetype low, qsizetype high) {
  // Out-of-range bounds or fewer than two entries leave the list unchanged. Example: low 2 and
  // high 2 sorts nothing.
  if (low < 0 || high >= list.size() || low >= high)
    return;
  std::sort(list.begin() + low, list.begin() + high + 1,
            [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

void SortByFileTime(std::vector<FileTimeEntry>& list, size_t low, size_t high) {
  if (high >= list.size() || low >= high)
    return;
  // The stable sort keeps entries with equal times in their current order, and the > test puts the
  // newest first.
  std::stable_sort(list.begin() + ptrdiff_t(low), list.begin() + ptrdiff_t(high) + 1,
                   [](const FileTimeEntry& a, const FileTimeEntry& b) { return a.time > b.time; });
}

}  // namespace tolvar
