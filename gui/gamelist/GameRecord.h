// SPDX-License-Identifier: MIT
#pragma once
// One game folder of a listed games folder, and the TITLES answer line that
// fills it.
#include <QString>

#include <optional>

namespace tolvar::gamelist {

struct GameRecord {
  qint64 size = -1;  // bytes; -1 unknown
  qint64 files = -1;
  qint64 folders = -1;
  QString path;  // drive-letter form, F:\Games\Demo
  QString name;  // the folder name
  QString title;
  QString titleID;  // upper case
  QString extra1;   // reported by the console, kept, not shown
  QString extra2;

  bool HasTitle() const { return !title.isEmpty(); }
};

// What one TITLES line reports about a game folder.
struct TitlesEntry {
  QString folder;  // the XBE's parent, backslash separated, as the console wrote it
  QString title;
  qint64 size = 0;
  QString titleID;  // upper case
  qint64 folders = 0;
  qint64 files = 0;
  QString extra1;
  QString extra2;
};

// The entry an intermediate reply line of TITLES carries ("150 " + nine
// TAB-separated fields + CR LF); nothing for any other line, for figures
// that are not whole numbers, and for fields holding control characters
// (they would break the title cache's lines).
std::optional<TitlesEntry> ParseTitlesLine(const QString& line);

// Applies an entry to a record.
void ApplyTitles(GameRecord& record, const TitlesEntry& entry);

}  // namespace tolvar::gamelist
