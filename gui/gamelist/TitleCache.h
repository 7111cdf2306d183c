// SPDX-License-Identifier: MIT
#pragma once
// The title cache: what TITLES reported about each game folder, kept on
// this computer ("xticache.bin") so a listed folder need not be asked again.
// One line per game folder, eight TAB-separated fields (path, title, title
// ID, size, folders, files, extra 1, extra 2), CR LF line ends,
// Windows-1252.
#include <QHash>
#include <QString>
#include <QVector>

#include "gui/gamelist/GameRecord.h"

namespace tolvar::gamelist {

class TitleCache {
 public:
  // A cache file longer than this is a damaged one: a console holds a few
  // hundred games at most, each line a few hundred bytes.
  static constexpr qint64 kMaxFileBytes = 8ll * 1024 * 1024;

  // Reads the file. Lines that are not exactly a well-formed cache line,
  // a last line the file cuts short, or a file that is too long or not
  // readable are dropped (an unreadable file starts an empty cache), so a
  // damaged file is rebuilt when written back. True when every line was kept.
  bool Load(const QString& file);
  // Writes the whole cache; false when the file cannot be replaced.
  bool Save(const QString& file) const;

  // Fills the record's figures, title and extras from the line for its path
  // (letter case counts); false, with the record untouched, when there is none.
  bool Fill(GameRecord& record) const;
  // Replaces or adds the line for `path`.
  void Put(const QString& path, const TitlesEntry& entry);

  int Count() const { return int(m_lines.size()); }

 private:
  struct Line {
    QString path;
    TitlesEntry entry;
  };
  QVector<Line> m_lines;
  QHash<QString, int> m_index;
};

}  // namespace tolvar::gamelist
