#include "gui/download/EntryList.h"

#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpReply.h"

namespace tolvar::download {

namespace {

const QString kParseError = QStringLiteral("||[ERR_PARSEERROR]");
const QString kVerifyFailed = QStringLiteral("||[ERR_VERIFYFAILED]");

bool ParseSize(const QString& text, qint64* size) {
  if (text.isEmpty() || text.size() > 18)
    return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  *size = text.toLongLong();
  return true;
}

// Adds one entry in list form; false on a malformed one.
bool AddEntry(EntryList& list, const QStringList& fields, int fileFields) {
  if (fields.value(0) == QLatin1String("D") && fields.size() == 2) {
    list.entries << QStringLiteral("D,") + fields[1];
    ++list.folders;
    return true;
  }
  qint64 size = 0;
  if (fields.value(0) == QLatin1String("F") && fields.size() == fileFields &&
      ParseSize(fields[2], &size)) {
    list.entries << QStringLiteral("F,") + fields[1] + QLatin1Char(',') + fields[2];
    ++list.files;
    list.totalBytes += size;
    return true;
  }
  return false;
}

}  // namespace

EntryListResult ParseContentFile(const QByteArray& content) {
  EntryListResult result;
  const QString text = remote::DecodeWire(content);
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    if (line.isEmpty())
      continue;
    if (!AddEntry(result.list, line.split(QLatin1Char(',')), 5)) {
      result.problem = kParseError;
      result.list = {};
      return result;
    }
  }
  return result;
}

EntryListResult CountEntries(const QStringList& entries) {
  EntryListResult result;
  for (const QString& entry : entries) {
    if (!AddEntry(result.list, entry.split(QLatin1Char(',')), 3)) {
      result.problem = kParseError;
      result.list = {};
      return result;
    }
  }
  return result;
}

QString LocalFolderFor(const QString& folder, const QString& ftpBase, const QString& pcBase) {
  QString local = pcBase;
  if (!local.endsWith(QLatin1Char('/')))
    local += QLatin1Char('/');
  if (folder == ftpBase)
    return local;
  const QString prefix = ftpBase + QLatin1Char('\\');
  if (!folder.startsWith(prefix, Qt::CaseInsensitive))
    return QString();
  for (const QString& step : folder.mid(prefix.size()).split(QLatin1Char('\\'))) {
    if (!remote::IsUsableConsoleName(step))
      return QString();
    local += step + QLatin1Char('/');
  }
  return local;
}

QString VerifyEntryList(const EntryList& list, const QString& ftpBase) {
  if (list.Count() < 2 || list.entries[0] != QStringLiteral("D,") + ftpBase)
    return kVerifyFailed;
  for (const QString& entry : list.entries) {
    const QString value = entry.mid(2);
    if (entry.startsWith(QLatin1Char('D'))) {
      if (LocalFolderFor(value, ftpBase, QStringLiteral("/")).isEmpty())
        return kVerifyFailed + QStringLiteral("|Folder outside the game folder:|") + value;
    } else {
      const QString name = value.section(QLatin1Char(','), 0, 0);
      if (!remote::IsUsableConsoleName(name))
        return kVerifyFailed + QStringLiteral("|File name not usable:|") + name;
    }
  }
  return QString();
}

}  // namespace tolvar::download
