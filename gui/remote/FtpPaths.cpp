// SPDX-License-Identifier: MIT
#include "gui/remote/FtpPaths.h"

#include "gui/remote/Dashboard.h"

namespace tolvar::remote {

// "F:\Games\" with kWithoutColon: the chop gives "F:\Games", removing index 1 drops the colon, and
// the result is "/F/Games"; kWithColon gives "/F:/Games".
QString ToFtpPath(const QString& path, quint16 pathFormat) {
  QString result = path;
  if (result.endsWith(QLatin1Char('\\')))
    result.chop(1);
  if (pathFormat == PathFormat::kWithoutColon)
    result.remove(1, 1);
  if (pathFormat == PathFormat::kWithColon || pathFormat == PathFormat::kWithoutColon) {
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    result.prepend(QLatin1Char('/'));
  }
  return result;
}

// "/C" has no backslash after the swap, so it becomes "C\", and because its second character is a
// backslash the colon comes back: "C:\".
QString ToXboxPath(const QString& ftpPath) {
  QString result = ftpPath;
  if (result.startsWith(QLatin1Char('/')))
    result.remove(0, 1);
  result.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (!result.contains(QLatin1Char('\\')))
    result.append(QLatin1Char('\\'));
  if (result.size() > 1 && result[1] == QLatin1Char('\\'))
    result.insert(1, QLatin1Char(':'));
  return result;
}

QString WithSlash(const QString& ftpPath) {
  // Trimmed before the check, so "/F " gives "/F/".
  const QString trimmed = ftpPath.trimmed();
  return trimmed.endsWith(QLatin1Char('/')) ? trimmed : trimmed + QLatin1Char('/');
}

}  // namespace tolvar::remote
