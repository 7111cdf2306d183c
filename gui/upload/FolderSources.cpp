// SPDX-License-Identifier: MIT
// The sources read from this computer's files: a game folder, and a layout
// file's entries taken from its game folder.
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSet>

#include <string>

#include "gui/layout/GameFolderWalk.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/upload/LocalSource.h"
#include "layoutfile/LayoutReader.h"
#include "platform/Cp1252.h"

namespace tolvar::upload {
namespace {

// "\a\b" -> "a/b".
QString ItemPath(const QString& backslashed) {
  // Leading slashes are all stripped, so "\\a\\b" and "///a/b" both become the relative "a/b".
  QString path = backslashed;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (path.startsWith(QLatin1Char('/')))
    path.remove(0, 1);
  return path;
}

QString Joined(const QString& folder, const QString& itemPath) {
  // cleanPath drops a trailing separator on the folder, so "C:/games/" and "a/b" join to
  // "C:/games/a/b".
  return QDir::cleanPath(folder) + QLatin1Char('/') + itemPath;
}

// Why a layout path cannot name a file below the game folder; empty when it can.
QString LayoutPathProblem(const QString& path) {
  if (path.isEmpty())
    return QObject::tr("an empty path");
  for (const QString& step : path.split(QLatin1Char('/'))) {
    // An empty step comes from "a//b" or a trailing slash; together with "." and ".." these are
    // refused so every path stays below the game folder.
    if (step.isEmpty() || step == QLatin1String(".") || step == QLatin1String(".."))
      return QObject::tr("a path that leaves or repeats its folder");
  }
  return QString();
}

}  // namespace

std::unique_ptr<UploadSource> UploadSource::FromFolder(const QString& folder, QString* error) {
  if (!QFileInfo(folder).isDir()) {
    *error = folder + QStringLiteral(": ") + QObject::tr("not a folder.");
    return nullptr;
  }
  // Any unreadable place found by the walk refuses the whole folder; only the first one is named.
  const FolderWalk walk = WalkGameFolder(folder, true);
  if (!walk.unreadable.isEmpty()) {
    *error =
        walk.unreadable.first() + QStringLiteral(": ") + QObject::tr("the folder cannot be read.");
    return nullptr;
  }
  auto source = std::make_unique<LocalSource>(folder);
  for (const FolderItem& item : walk.items) {
    const QString path = ItemPath(item.path);
    // Folders get an empty local path since they have no bytes; files get the folder joined with
    // their relative path.
    source->AddLocal({path, item.size, item.directory},
                     item.directory ? QString() : Joined(folder, path));
  }
  return source;
}

std::unique_ptr<UploadSource> UploadSource::FromLayout(const QString& layout,
                                                       const QString& gameFolder, QString* error) {
  std::string bytes;
  QString readError;
  if (!ReadLayoutBytes(layout, bytes, &readError)) {
    *error = layout + QStringLiteral(": ") + readError;
    return nullptr;
  }
  const layoutfile::Layout read = layoutfile::ReadLayout(bytes, layoutfile::DesktopRules());
  // Any problem in the layout refuses it; only the first problem's line and text are reported.
  if (!read.problems.empty()) {
    const layoutfile::LineProblem& first = read.problems.front();
    *error = layout + QStringLiteral(": ") +
             QObject::tr("line %1 cannot be read: %2")
                 .arg(first.line)
                 .arg(QString::fromStdString(Utf8FromCp1252(first.text)));
    return nullptr;
  }
  auto source = std::make_unique<LocalSource>(layout);
  // Folders and files share this set, so a file whose case-folded path matches an earlier folder
  // or file counts as listed twice.
  QSet<QString> listed;  // letter case ignored, as on the console
  const auto addFolder = [&](const QString& path) {
    // Folders may repeat without error: a second mention, or an implied parent, is skipped
    // silently.
    if (!listed.contains(path.toCaseFolded())) {
      listed.insert(path.toCaseFolded());
      source->AddLocal({path, 0, true}, QString());
    }
  };
  for (const layoutfile::Entry& entry : read.entries) {
    const QString path = ItemPath(QString::fromStdString(Utf8FromCp1252(entry.path)));
    // The root entry becomes an empty path after ItemPath; an empty path that is not a folder
    // reaches LayoutPathProblem and is refused.
    if (path.isEmpty() && entry.IsDirectory())
      continue;  // the game folder itself
    const QString line = QObject::tr("line %1").arg(entry.line);
    if (const QString problem = LayoutPathProblem(path); !problem.isEmpty()) {
      *error = layout + QStringLiteral(": ") + line + QStringLiteral(": ") + problem;
      return nullptr;
    }
    // A folder before its content, even where the layout leaves it out.
    const QStringList steps = path.split(QLatin1Char('/'));
    // For "a/b/c.xbe" this adds "a" and then "a/b" before the file itself.
    for (qsizetype i = 1; i < steps.size(); ++i)
      addFolder(steps.mid(0, i).join(QLatin1Char('/')));
    if (entry.IsDirectory()) {
      addFolder(path);
      continue;
    }
    if (listed.contains(path.toCaseFolded())) {
      *error = layout + QStringLiteral(": ") + line + QStringLiteral(": ") +
               QObject::tr("%1 is listed twice.").arg(path);
      return nullptr;
    }
    listed.insert(path.toCaseFolded());
    const QString local = Joined(gameFolder, path);
    const QFileInfo info(local);
    // The file must exist and be readable now; its size is taken at this moment and stored in the
    // item.
    if (!info.isFile() || !info.isReadable()) {
      *error =
          local + QStringLiteral(": ") +
          QObject::tr("the layout lists a file the game folder does not hold as a readable file.");
      return nullptr;
    }
    source->AddLocal({path, info.size(), false}, local);
  }
  return source;
}

}  // namespace tolvar::upload
