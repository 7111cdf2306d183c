// SPDX-License-Identifier: MIT
#include "gui/gamelist/TitleCache.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>
#include <string>

#include "gui/remote/ConsoleName.h"
#include "platform/Cp1252.h"

namespace tolvar::gamelist {

namespace {

// Unlike the TITLES parser, this admits -1, the record's mark for an unknown figure. Anything
// lower, or any text that is not a number, drops the line.
std::optional<qint64> Figure(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok || value < -1)
    return std::nullopt;
  return value;
}

// A path the game list itself would have produced: drive letter, colon,
// backslash, at least one more character.
bool IsGamePath(const QString& path) {
  // "F:\Games" passes. "F:\" (three characters) and "12\x" fail.
  return path.size() > 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
         path[2] == QLatin1Char('\\');
}

}  // namespace

bool TitleCache::Load(const QString& file) {
  // Cleared first, so a failed or partial load never mixes with an earlier cache.
  m_lines.clear();
  m_index.clear();
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly))
    return !in.exists();
  if (in.size() > kMaxFileBytes)
    return false;
  // Reads one byte past the limit, so a file that grew after the size check is still caught.
  const QByteArray bytes = in.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes)
    return false;
  const QString text = QString::fromStdString(
      Utf8FromCp1252(std::string_view(bytes.constData(), size_t(bytes.size()))));
  QStringList rows = text.split(QLatin1Char('\n'));
  // Whatever follows the last line end was cut short.
  bool whole = rows.constLast().isEmpty();
  rows.removeLast();
  for (QString row : rows) {
    if (row.endsWith(QLatin1Char('\r')))
      row.chop(1);
    const QStringList fields = row.split(QLatin1Char('\t'));
    std::optional<qint64> size, folders, files;
    if (fields.size() == 8) {
      size = Figure(fields[3]);
      folders = Figure(fields[4]);
      files = Figure(fields[5]);
    }
    // For a duplicate path the first line wins. Later ones are dropped and make the load not
    // whole.
    if (fields.size() != 8 || !size || !folders || !files || !IsGamePath(fields[0]) ||
        remote::HoldsControlCharacter(QString(row).remove(QLatin1Char('\t'))) ||
        m_index.contains(fields[0])) {
      whole = false;
      continue;
    }
    TitlesEntry entry;
    entry.title = fields[1];
    entry.titleID = fields[2];
    entry.size = *size;
    entry.folders = *folders;
    entry.files = *files;
    entry.extra1 = fields[6];
    entry.extra2 = fields[7];
    Put(fields[0], entry);
  }
  // False means at least one line was dropped, so writing the cache back rewrites the file without
  // it.
  return whole;
}

// Lines are written in load order, followed by paths added since then.
bool TitleCache::Save(const QString& file) const {
  QString text;
  for (const Line& line : m_lines) {
    const TitlesEntry& e = line.entry;
    text += QStringList{line.path,
                        e.title,
                        e.titleID,
                        QString::number(e.size),
                        QString::number(e.folders),
                        QString::number(e.files),
                        e.extra1,
                        e.extra2}
                .join(QLatin1Char('\t')) +
            QStringLiteral("\r\n");
  }
  const std::optional<std::string> bytes = Cp1252FromUtf8(text.toStdString());
  if (!bytes)
    return false;  // every field came from Windows-1252 text; cannot happen
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old cache as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  out.write(bytes->data(), qint64(bytes->size()));
  return out.commit();
}

bool TitleCache::Fill(GameRecord& record) const {
  // Exact, case-sensitive key match on the path.
  const auto found = m_index.constFind(record.path);
  if (found == m_index.constEnd())
    return false;
  const TitlesEntry& e = m_lines[*found].entry;
  ApplyTitles(record, e);
  return true;
}

// m_index maps each path to its position in m_lines. A known path is overwritten in place, keeping
// the file order; a new one is appended.
void TitleCache::Put(const QString& path, const TitlesEntry& entry) {
  const auto found = m_index.constFind(path);
  if (found != m_index.constEnd()) {
    m_lines[*found].entry = entry;
    return;
  }
  m_index.insert(path, int(m_lines.size()));
  m_lines.append({path, entry});
}

}  // namespace tolvar::gamelist
