// SPDX-License-Identifier: MIT
#include "gui/core/FileKinds.h"

#include <QFile>
#include <QFileInfo>

#include "gui/core/PathNames.h"

namespace tolvar {

bool HasLayoutExtension(const QString& path) {
  return Extension(path).compare(QLatin1String(".lyt"), Qt::CaseInsensitive) == 0;
}

bool IsLayoutFile(const QString& path) {
  if (!HasLayoutExtension(path))
    return false;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  char first = 0;
  if (file.read(&first, 1) != 1)
    return false;
  return first == 'F' || first == 'D' || first == '#';
}

bool IsISOFile(const QString& path) {
  return Extension(path).compare(QLatin1String(".iso"), Qt::CaseInsensitive) == 0 &&
         QFileInfo(path).isFile();
}

}  // namespace tolvar
