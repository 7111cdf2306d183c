// SPDX-License-Identifier: MIT
#include "gui/download/EntryList.h"

#include "gui/remote/ConsoleName.h"

namespace tolvar::download {

namespace {

// Prefix of every failure text VerifyEntryList returns; when there is one, a label and the
// offending entry follow it, each after a "|".
const QString kVerifyFailed = QStringLiteral("||[ERR_VERIFYFAILED]");

}  // namespace

// Maps a console folder onto the PC base, one step per backslash-separated part; for example
// ftpBase F:\Games\Demo, folder F:\Games\Demo\Data\Maps and pcBase C:/Out give C:/Out/Data/Maps/.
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
    // One unusable step refuses the whole folder, so nothing is ever mapped only part of the way.
    if (!remote::IsUsableConsoleName(step))
      return QString();
    local += step + QLatin1Char('/');
  }
  return local;
}

// Empty when the list passes; otherwise the prefix plus the reason.
QString VerifyEntryList(const EntryList& list, const QString& ftpBase) {
  if (list.Count() < 2 || !list.entries[0].IsFolder() ||
      EntryFolder(list.entries[0].name) != ftpBase)
    return kVerifyFailed;
  for (const ContentEntry& entry : list.entries) {
    if (entry.IsFolder()) {
      // The PC base passed here plays no part in the answer; only an empty result, meaning the
      // folder lies outside ftpBase, matters.
      if (LocalFolderFor(entry.name, ftpBase, QStringLiteral("/")).isEmpty())
        return kVerifyFailed + QStringLiteral("|Folder outside the game folder:|") + entry.name;
    } else if (!remote::IsUsableConsoleName(entry.name)) {
      return kVerifyFailed + QStringLiteral("|File name not usable:|") + entry.name;
    }
  }
  return QString();
}

}  // namespace tolvar::download
