// SPDX-License-Identifier: MIT
#include "gui/core/XboxBrowseFolders.h"

#include "gui/core/Settings.h"

namespace tolvar {

QString XboxBrowseFolderEntry(const QString& value) {
  // Checks the first three characters: a drive letter from the set in either case, then ':' and
  // '\'.
  if (value.size() < 3 || !QStringView(u"CDEFGHIXYZ").contains(value[0].toUpper()) ||
      value[1] != QLatin1Char(':') || value[2] != QLatin1Char('\\')) {
    return QString();
  }
  // A bare root keeps its backslash, because dropping it would leave "E:". Example: "e:\Apps\"
  // becomes "e:\Apps".
  if (value.size() == 3)
    return value;
  return value.endsWith(QLatin1Char('\\')) ? value.left(value.size() - 1) : value;
}

QStringList GlobalBrowseFolders(const Settings& settings) {
  QStringList stored;
  // At most 8 folder values are read; entries rejected by the filter are dropped.
  settings.ReadTextSection(QStringLiteral("/ftp/globalbrowsefolders"), QStringLiteral("folder"), 8,
                           stored);
  QStringList folders;
  for (const QString& value : stored) {
    const QString entry = XboxBrowseFolderEntry(value);
    if (!entry.isEmpty())
      folders << entry;
  }
  return folders;
}

}  // namespace tolvar
