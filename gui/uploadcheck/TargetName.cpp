// SPDX-License-Identifier: MIT
#include "gui/uploadcheck/TargetName.h"

#include "gui/core/GameFolder.h"
#include "gui/uploadcheck/FatxRules.h"

namespace tolvar::uploadcheck {

QString GameFolderTitle(const QString& folder) {
  const QString xbe = FindDefaultXBE(folder);
  // A folder with no default XBE gives "".
  return xbe.isEmpty() ? QString() : XbeFileTitle(xbe);
}

QString XbeFileTitle(const QString& xbe) {
  // Only the pair of ID "00000000" and title "Unknown" counts as a failed read; a title "Unknown"
  // with another ID is kept.
  const XbeTitle read = ReadXBETitle(xbe);
  // The reader's word for a title it could not read.
  return read.titleID == QLatin1String("00000000") && read.title == QLatin1String("Unknown")
             ? QString()
             : read.title;
}

QString ProposedFolderName(const QString& title, const QString& fallback) {
  QString name = CleanConsoleName(title);
  if (name.isEmpty())
    name = CleanConsoleName(fallback);
  if (name.isEmpty())
    name = QStringLiteral("Game");
  return name;
}

}  // namespace tolvar::uploadcheck
