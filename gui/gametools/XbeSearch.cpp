// SPDX-License-Identifier: MIT
#include "gui/gametools/XbeSearch.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/PathNames.h"

namespace tolvar {
namespace {

void SearchFolder(const QString& folder, int remaining, const std::function<bool()>& keepGoing,
                  QStringList& found) {
  if (keepGoing && !keepGoing())
    return;
  const QString path = WithTrailingSeparator(folder);
  const QDir dir(path);
  if (!dir.exists())
    return;
  // Directory order of the file system, as the folder lists it.
  // Without QDir::System: pipes, sockets and devices are no XBEs.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (entry.isFile() && IsXbeName(entry.fileName()))
      found.append(path + entry.fileName());
  }
  if (remaining <= 0)
    return;
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.fileName().startsWith(QLatin1Char('.')))
      SearchFolder(path + entry.fileName(), remaining - 1, keepGoing, found);
  }
}

}  // namespace

bool IsXbeName(const QString& name) {
  return Extension(name).compare(QLatin1String(".xbe"), Qt::CaseInsensitive) == 0;
}

QStringList FindXbes(const QString& folder, int depth, const std::function<bool()>& keepGoing) {
  QStringList found;
  if (!folder.trimmed().isEmpty())
    SearchFolder(folder, depth, keepGoing, found);
  return found;
}

}  // namespace tolvar
