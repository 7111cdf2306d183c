// SPDX-License-Identifier: MIT
#include "gui/download/DownloadOptions.h"

#include <QDir>
#include <QLocale>

namespace tolvar::download {

bool IsRefusedNameCharacter(QChar c) {
  return QStringLiteral("\\/:*?\"<>|").contains(c);
}

QString CleanFolderName(const QString& text) {
  QString clean;
  // Only ASCII 32 to 126 survive, less the refused set: "Halo: CE" becomes "Halo CE", and tabs or
  // "é" are dropped.
  for (QChar c : text)
    if (c.unicode() >= 32 && c.unicode() <= 126 && !IsRefusedNameCharacter(c))
      clean += c;
  return clean;
}

bool IsUsableFolderName(const QString& name) {
  const QString trimmed = name.trimmed();
  // Trimmed first, so "", "  " and " .. " are refused and "a." is accepted.
  for (QChar c : trimmed)
    if (c != QLatin1Char('.'))
      return true;
  return false;
}

bool DownloadAllowed(const QString& baseFolder, const QString& name) {
  return !baseFolder.isEmpty() && IsUsableFolderName(name);
}

QString DownloadTarget(const QString& baseFolder, const QString& name) {
  // With base "C:\Games" and name " Halo " the target is "C:/Games/Halo".
  QString base = QDir::fromNativeSeparators(baseFolder);
  if (!base.endsWith(QLatin1Char('/')))
    base += QLatin1Char('/');
  return base + CleanFolderName(name).trimmed();
}

QString SizeInKB(qint64 bytes) {
  // In an English locale 1,500,000 bytes is 1464.84 KB, shown as "1,465 KB".
  return QLocale().toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
}

}  // namespace tolvar::download
