// SPDX-License-Identifier: MIT
#include "gui/remote/ContentFile.h"

#include "gui/remote/FtpReply.h"

namespace tolvar::remote {

namespace {

const QString kParseError = QStringLiteral("||[ERR_PARSEERROR]");

// Accepts only 1 to 18 ASCII digits, so a sign, a space or a value past qint64 is refused:
// eighteen nines, 999999999999999999, is still below qint64's largest value. `*size` is written
// only on success.
bool ParseSize(const QString& text, qint64* size) {
  if (text.isEmpty() || text.size() > 18)
    return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  *size = text.toLongLong();
  return true;
}

// Adds one entry; false on a malformed one.
bool AddEntry(EntryList& list, const QStringList& fields, int fileFields) {
  // A folder line must hold exactly two fields, so a path holding a comma splits into more and is
  // refused.
  if (fields.value(0) == QLatin1String("D") && fields.size() == 2) {
    list.entries.append({ContentEntry::Kind::kFolder, fields[1], 0});
    ++list.folders;
    return true;
  }
  qint64 size = 0;
  // The size is always field 2. The fields past it in the five-field form are counted but never
  // read.
  if (fields.value(0) == QLatin1String("F") && fields.size() == fileFields &&
      ParseSize(fields[2], &size)) {
    list.entries.append({ContentEntry::Kind::kFile, fields[1], size});
    ++list.files;
    list.totalBytes += size;
    return true;
  }
  return false;
}

// All or nothing: the first line that fails empties the list and sets the problem. Empty lines are
// skipped only in the content-file form (5), so in the Line form (3) an empty string is an error.
EntryListResult AddAll(const QStringList& lines, int fileFields) {
  EntryListResult result;
  for (const QString& line : lines) {
    if (line.isEmpty() && fileFields == 5)
      continue;
    if (!AddEntry(result.list, line.split(QLatin1Char(',')), fileFields)) {
      result.problem = kParseError;
      result.list = {};
      return result;
    }
  }
  return result;
}

}  // namespace

QString ContentEntry::Line() const {
  return IsFolder() ? QStringLiteral("D,") + name
                    : QStringLiteral("F,") + name + QLatin1Char(',') + QString::number(size);
}

QStringList EntryList::Lines() const {
  QStringList lines;
  lines.reserve(entries.size());
  for (const ContentEntry& entry : entries)
    lines << entry.Line();
  return lines;
}

// Chops a single backslash only: "D:\" gives "D:", and "F:\a\\" gives "F:\a\".
QString EntryFolder(const QString& folder) {
  return folder.endsWith(QLatin1Char('\\')) ? folder.chopped(1) : folder;
}

EntryListResult ParseContentFile(const QByteArray& content) {
  // A file ending in CR LF leaves an empty last piece after the split, which AddAll skips.
  return AddAll(DecodeWire(content).split(QStringLiteral("\r\n")), 5);
}

EntryListResult CountEntries(const QStringList& entries) {
  return AddAll(entries, 3);
}

// Relies on file order: each file belongs to the last folder entry before it, and files before any
// folder are dropped because `inside` starts false. Matching root or root plus "\" keeps
// "F:\Gamesx" out of "F:\Games". With base "F:\Games", file intro.bik under folder
// "F:\Games\media" gives "\media\intro.bik", and one under "F:\Games" itself gives "\intro.bik".
QStringList FilesBelow(const EntryList& list, const QString& base) {
  const QString root = EntryFolder(base);
  QStringList files;
  bool inside = false;
  QString relative;
  for (const ContentEntry& entry : list.entries) {
    if (entry.IsFolder()) {
      const QString folder = EntryFolder(entry.name);
      inside = folder.compare(root, Qt::CaseInsensitive) == 0 ||
               folder.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive);
      relative = inside ? folder.mid(root.size()) : QString();
    } else if (inside) {
      files << relative + QLatin1Char('\\') + entry.name;
    }
  }
  return files;
}

}  // namespace tolvar::remote
