// SPDX-License-Identifier: MIT
#include "gui/uploadcheck/UploadCheck.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include "gui/uploadcheck/FatxRules.h"
#include "platform/Cp1252.h"

namespace tolvar::uploadcheck {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("UploadCheck", text);
}

// Strips trailing backslashes but never below three characters, so "F:\Games\Demo\" becomes
// "F:\Games\Demo" while "F:\" stays a drive root.
QString WithoutTrailingBackslash(QString folder) {
  while (folder.size() > 3 && folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  return folder;
}

// Folders below the drive root: "F:\Games\Demo" is 2 deep.
int DepthOf(const QString& target) {
  // "F:\" splits into the single part "F:" and so is depth 0; qMax keeps an empty target at 0
  // rather than -1.
  return qMax(int(target.split(QLatin1Char('\\'), Qt::SkipEmptyParts).size()) - 1, 0);
}

// When ConsoleBytes gives nothing the path is its own key and compares exactly. Otherwise the
// folded bytes are read back as Latin-1, one character per byte, so two keys match only when their
// folded bytes match.
QString Folded(const QString& path) {
  const std::optional<QByteArray> bytes = ConsoleBytes(path);
  if (!bytes)
    return path;
  return QString::fromLatin1(
      Cp1252Folded(std::string_view(bytes->constData(), size_t(bytes->size()))));
}

}  // namespace

UploadCheckReport CheckUpload(const QList<upload::UploadItem>& items, const QString& target,
                              qint64 freeBytes, bool targetExists) {
  UploadCheckReport report;
  report.freeBytes = freeBytes;
  report.targetExists = targetExists;
  const QString base = WithoutTrailingBackslash(target);
  const int baseDepth = DepthOf(base);
  const auto add = [&report](const QString& path, const QString& cause) {
    report.problems.append({path, cause});
  };

  const QString targetName = base.section(QLatin1Char('\\'), -1);
  // The root test comes first: a root such as "F:\" has no folder name of its own to check.
  if (baseDepth == 0)
    add(base, Tr("The target is a drive root: the upload needs a folder of its own"));
  else if (const QString cause = NameProblem(targetName); !cause.isEmpty())
    add(base, cause);

  // FATX ignores letter case: a second name that folds to the same key
  // would overwrite the first on the console.
  QHash<QString, QString> seen;
  // Every item is counted, problem or not; only files add to totalBytes, and a negative size adds
  // nothing.
  for (const upload::UploadItem& item : items) {
    if (item.folder) {
      ++report.folders;
    } else {
      ++report.files;
      report.totalBytes += qMax<qint64>(item.size, 0);
    }
    // Each item gets at most one cause, tried in order: a bad name part (the first one wins), file
    // size, depth, then a case-insensitive clash.
    const QStringList names = item.path.split(QLatin1Char('/'));
    QString cause;
    for (const QString& name : names) {
      cause = NameProblem(name);
      if (!cause.isEmpty())
        break;
    }
    if (cause.isEmpty() && !item.folder && !FileSizeFits(item.size))
      cause = Tr("File of %1 bytes: the console holds files below 4 GiB")
                  .arg(QLocale(QLocale::English).toString(item.size));
    // Depth is the target's depth plus one per name part: "a/b.xbe" under F:\Games\Demo is 2 + 2 =
    // 4.
    if (cause.isEmpty() && !DepthFits(baseDepth + int(names.size())))
      cause = Tr("More than %1 folders deep on the console").arg(kMaxDepth);
    // Only items with no other problem take part. The first path with a given key is kept in
    // `seen`, and each later one is reported with that first path as the name it clashes with.
    if (cause.isEmpty()) {
      const QString key = Folded(item.path);
      if (const auto other = seen.constFind(key); other != seen.constEnd())
        cause = Tr("Same name as %1 on the console, which ignores letter case").arg(*other);
      else
        seen.insert(key, item.path);
    }
    if (!cause.isEmpty())
      add(item.path, cause);
  }

  // A negative freeBytes leaves freeSpace at kUnknown; a total exactly equal to the free bytes
  // counts as enough.
  if (freeBytes >= 0)
    report.freeSpace = report.totalBytes > freeBytes ? FreeSpace::kShort : FreeSpace::kEnough;
  return report;
}

}  // namespace tolvar::uploadcheck
