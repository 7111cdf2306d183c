// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/UploadPlan.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <vector>

#include "gui/core/FileKinds.h"
#include "gui/upload/UploadSource.h"
#include "gui/uploadcheck/TargetName.h"

namespace tolvar::uploadwindow {

// Turns a path on this computer into a plan for the console. KindOfSource sorts the path into
// folder, image or layout. ProposedName suggests the console folder from the game title where one
// can be read, else from the source's own name. OpenSource opens the UploadSource that matches the
// plan's kind. SourceTitle copies at most the first MiB of the top-level default.xbe to a
// temporary file so the title reader can work on a file on disk.
QString UploadPlan::Target() const {
  QString parent = consoleParent;
  while (parent.endsWith(QLatin1Char('\\')))
    parent.chop(1);
  return parent + QLatin1Char('\\') + folderName;
}

bool UploadPlan::Complete() const {
  if (kind == SourceKind::kNone || source.isEmpty() || consoleParent.isEmpty() ||
      folderName.trimmed().isEmpty())
    return false;
  // Only a layout also needs gameFolder; a folder or image is complete once the four checks above
  // pass.
  return kind != SourceKind::kLayout || !gameFolder.isEmpty();
}

SourceKind KindOfSource(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    return SourceKind::kNone;
  // A directory counts as a folder even when its name ends like an image or a layout.
  if (info.isDir())
    return SourceKind::kFolder;
  if (HasLayoutExtension(path))
    return SourceKind::kLayout;
  if (IsISOFile(path))
    return SourceKind::kImage;
  return SourceKind::kNone;
}

QString ProposedName(SourceKind kind, const QString& source, const QString& gameFolder) {
  const QFileInfo info(source);
  switch (kind) {
    case SourceKind::kFolder:
      return uploadcheck::ProposedFolderName(uploadcheck::GameFolderTitle(source), info.fileName());
    case SourceKind::kLayout:
      return uploadcheck::ProposedFolderName(uploadcheck::GameFolderTitle(gameFolder),
                                             QFileInfo(gameFolder).fileName());
    case SourceKind::kImage: {
      // "Halo.1.iso", part of a split set, names the game "Halo".
      const QString first = FirstSplitPart(source);
      // completeBaseName drops only the last suffix, so the first part Halo.1.iso gives Halo.1,
      // and the chop below removes the .1 only when the source is a split set.
      QString name = QFileInfo(first.isEmpty() ? source : first).completeBaseName();
      if (!first.isEmpty() && name.endsWith(QLatin1String(".1")))
        name.chop(2);
      QString error;
      const std::unique_ptr<upload::UploadSource> image =
          upload::UploadSource::FromImage(source, &error);
      return uploadcheck::ProposedFolderName(image ? SourceTitle(*image) : QString(), name);
    }
    case SourceKind::kNone:
      break;
  }
  return uploadcheck::ProposedFolderName(QString(), info.fileName());
}

QString SourceTitle(const upload::UploadSource& source) {
  // The certificate lies in the XBE's headers, well inside its first MiB.
  constexpr qint64 kHeaderBytes = 1 << 20;
  const std::vector<upload::UploadItem>& items = source.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    // The whole item path is compared, ignoring case, so a default.xbe inside a subfolder does not
    // match.
    if (items[i].folder ||
        items[i].path.compare(QLatin1String("default.xbe"), Qt::CaseInsensitive) != 0)
      continue;
    QString error;
    const std::unique_ptr<upload::UploadReader> reader = source.Open(int(i), &error);
    // The first matching item decides: if it cannot be opened, no later item is tried.
    if (!reader)
      return {};
    std::vector<unsigned char> bytes(size_t(qMin(items[i].size, kHeaderBytes)));
    const int64_t read = reader->ReadAt(0, bytes);
    // The title reader takes a file name, so the bytes go to a temporary file that is removed when
    // copy goes out of scope.
    QTemporaryFile copy;
    if (read <= 0 || !copy.open() ||
        copy.write(reinterpret_cast<const char*>(bytes.data()), read) != read || !copy.flush())
      return {};
    return uploadcheck::XbeFileTitle(copy.fileName());
  }
  return {};
}

std::unique_ptr<upload::UploadSource> OpenSource(const UploadPlan& plan, QString* error) {
  switch (plan.kind) {
    case SourceKind::kFolder:
      return upload::UploadSource::FromFolder(plan.source, error);
    case SourceKind::kImage:
      return upload::UploadSource::FromImage(plan.source, error);
    case SourceKind::kLayout:
      return upload::UploadSource::FromLayout(plan.source, plan.gameFolder, error);
    case SourceKind::kNone:
      break;
  }
  if (error)
    *error = QStringLiteral("Not a game folder, image or layout file: ") + plan.source;
  return nullptr;
}

}  // namespace tolvar::uploadwindow
