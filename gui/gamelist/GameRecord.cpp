// SPDX-License-Identifier: MIT
#include "gui/gamelist/GameRecord.h"

#include <QStringList>

#include "gui/remote/ConsoleName.h"

namespace tolvar::gamelist {

namespace {

// Reads a whole, non-negative count from a TITLES field. Text that is not a number, or a negative
// value such as "-1", gives nothing, and the whole line is then rejected.
std::optional<qint64> Figure(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok || value < 0)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<TitlesEntry> ParseTitlesLine(const QString& line) {
  static const QString prefix = QStringLiteral("150 ");
  static const QString lineEnd = QStringLiteral("\r\n");
  if (!line.startsWith(prefix) || !line.endsWith(lineEnd) ||
      line.size() < prefix.size() + lineEnd.size()) {
    return std::nullopt;
  }
  const QString body = line.mid(prefix.size(), line.size() - prefix.size() - lineEnd.size());
  // Tabs are removed before the check because they separate the fields, yet they count as control
  // characters.
  if (remote::HoldsControlCharacter(QString(body).remove(QLatin1Char('\t'))))
    return std::nullopt;
  // Fields used: 0 is the XBE path, 1 the title, 2 the size, 4 the title ID, 5 the folders, 6 the
  // files, and 7 and 8 the extras. Field 3 is not read.
  const QStringList fields = body.split(QLatin1Char('\t'));
  if (fields.size() != 9)
    return std::nullopt;
  const auto size = Figure(fields[2]);
  const auto folders = Figure(fields[5]);
  const auto files = Figure(fields[6]);
  if (!size || !folders || !files)
    return std::nullopt;
  QString xbe = fields[0];
  xbe.replace(QLatin1Char('/'), QLatin1Char('\\'));
  // Example: "F:/Games/Demo/default.xbe" becomes "F:\Games\Demo\default.xbe", cut is 13 and the
  // folder is "F:\Games\Demo". "F:\default.xbe" gives cut 2 and is rejected.
  const qsizetype cut = xbe.lastIndexOf(QLatin1Char('\\'));
  // The game folder becomes a cache key: it must be a folder below a drive.
  if (cut <= 3 || xbe[1] != QLatin1Char(':') || xbe[2] != QLatin1Char('\\'))
    return std::nullopt;
  TitlesEntry entry;
  entry.folder = xbe.left(cut);
  entry.title = fields[1];
  entry.size = *size;
  entry.titleID = fields[4].toUpper();
  entry.folders = *folders;
  entry.files = *files;
  entry.extra1 = fields[7];
  entry.extra2 = fields[8];
  return entry;
}

// Leaves path and name untouched. Only the figures, title, title ID and extras are copied.
void ApplyTitles(GameRecord& record, const TitlesEntry& entry) {
  record.size = entry.size;
  record.folders = entry.folders;
  record.files = entry.files;
  record.title = entry.title;
  record.titleID = entry.titleID;
  record.extra1 = entry.extra1;
  record.extra2 = entry.extra2;
}

}  // namespace tolvar::gamelist
