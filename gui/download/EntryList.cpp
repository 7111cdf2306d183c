// SPDX-License-Identifier: MIT
#include "gui/download/EntryList.h"

#include "gui/remote/ConsoleName.h"

namespace tolvar::download {

namespace {

const QString kVerifyFailed = QStringLiteral("||[ERR_VERIFYFAILED]");

}  // namespace

QString LocalFolderFor(const QString& entryFolder, const QString& ftpBase, const QString& pcBase) {
  const QString folder = EntryFolder(entryFolder);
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
  if (list.Count() < 2 || !list.entries[0].startsWith(QStringLiteral("D,")) ||
      EntryFolder(list.entries[0].mid(2)) != ftpBase)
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
