// SPDX-License-Identifier: MIT
#include "gui/core/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include "gui/core/PathNames.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tolvar {

namespace {

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The first entry the (possibly wild-carded) path names.
QFileInfo FirstMatch(const QString& path) {
  // Only the last component may hold wildcards; a plain path is looked up as it stands, even when
  // missing.
  const QString name = FileNamePart(path);
  if (!HasWildcard(name))
    return QFileInfo(path);
  const QString parent = ParentFolder(path);
  // A bare name without a folder is matched in the current folder.
  QDir dir(parent.isEmpty() ? QStringLiteral(".") : parent);
  const QFileInfoList matches = dir.entryInfoList(
      {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  // Matches are sorted by name and the first wins; none gives an empty QFileInfo, which does not
  // exist.
  return matches.isEmpty() ? QFileInfo() : matches.constFirst();
}

}  // namespace

QString PathRoot(const QString& path) {
  if (!path.startsWith(kPathSeparator))
    return QString();
  // QStorageInfo needs an existing path, so the probe climbs to the nearest existing ancestor.
  // Example: "/mnt/usb/new/f" with only "/mnt/usb" present and mounted probes "/mnt/usb" and
  // returns it.
  QString probe = QDir::cleanPath(path);
  while (!QFileInfo::exists(probe))
    probe = ParentFolder(probe);
  const QStorageInfo storage(probe);
  // An invalid storage gives "/".
  return storage.isValid() ? WithoutTrailingSeparator(storage.rootPath()) : QString(kPathSeparator);
}

bool IsRoot(const QString& path) {
  return WithoutTrailingSeparator(path) == QString(kPathSeparator) || IsRootDrive(path);
}

bool IsDirectory(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IsDirectoryEmpty(const QString& path) {
  return IsDirectory(path) &&
         QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool FileExists(const QString& path) {
  return !path.isEmpty() && FirstMatch(path).exists();
}

qint64 FileSize(const QString& path) {
  if (path.isEmpty())
    return -1;
  const QFileInfo match = FirstMatch(path);
  if (!match.exists())
    return -1;
  // A matched directory reports 0 bytes, not its entry size.
  return match.isDir() ? 0 : match.size();
}

FileSizeAndTimeResult FileSizeAndTime(const QString& path) {
  FileSizeAndTimeResult result;
  const QFileInfo match = path.isEmpty() ? QFileInfo() : FirstMatch(path);
  if (!match.exists())
    return result;
  result.found = true;
  result.size = match.isDir() ? 0 : match.size();
  const QDateTime written = match.lastModified();
  const QLocale locale;
  // Uses the default locale's long formats, so the text follows the user's language.
  result.time = locale.toString(written.date(), QLocale::LongFormat) + QStringLiteral(", ") +
                locale.toString(written.time(), QLocale::LongFormat);
  return result;
}

QString ShortPath(const QString& path) {
  // Returns the path unchanged.
  return path;
}

QString LongPath(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path))
    return QString();
  // A relative path is made absolute against the current folder, with "." and ".." removed.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString NearestExistingFolder(const QString& given) {
  if (given.isEmpty())
    return QDir::currentPath();
  QString path = WithoutTrailingSeparator(given);
  // Climbs one parent per pass. Example: "/home/u/missing/x" with "/home/u" present gives
  // "/home/u". An empty parent, or one equal to the path, ends at the current folder; a root
  // parent ends the climb there.
  while (!IsDirectory(path)) {
    const QString parent = ParentFolder(path);
    if (parent.isEmpty() || parent == path)
      return QDir::currentPath();
    if (IsRoot(parent))
      return IsDirectory(parent) ? parent : QDir::currentPath();
    path = parent;
  }
  return path;
}

QString UniqueFolderName(const QString& path) {
  const QString base = WithoutTrailingSeparator(path);
  QString candidate = base;
  // Example: with "/out" and "/out (2)" both holding entries, "/out (3)" is returned; an existing
  // empty folder is taken as it is.
  for (int n = 2;; ++n) {
    if (!QFileInfo::exists(candidate) || IsDirectoryEmpty(candidate))
      return candidate;
    candidate = base + QStringLiteral(" (%1)").arg(n);
  }
}

QStringList DriveRoots() {
  // "/" comes first, then each mount point once, however many volumes report it.
  QStringList roots{QString(kPathSeparator)};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = WithoutTrailingSeparator(volume.rootPath());
    if (!roots.contains(root))
      roots << root;
  }
  return roots;
}

bool IsRootDrive(const QString& given) {
  if (given.isEmpty())
    return false;
  const QString path = WithoutTrailingSeparator(given);
  // Exact string comparison after one trailing separator is removed; letter case counts.
  for (const QString& root : DriveRoots()) {
    if (root == path)
      return true;
  }
  return false;
}

qint64 DriveFreeBytes(const QString& root) {
  const QStorageInfo storage(root);
  // A negative count is raised to 0.
  return storage.isValid() ? qMax<qint64>(0, storage.bytesAvailable()) : 0;
}

int TimeZoneBias() {
  // Example: two hours east of UTC, offsetFromUtc is 7200 seconds, so the bias is -120 minutes.
  return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString UserRuntimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

bool OpenRegularFileForReading(QFile& file, const QString& path, QString* error) {
#ifdef Q_OS_UNIX
  // The type is checked on the open descriptor, so a file swapped for a pipe
  // after a listing is still caught.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The open above uses O_NONBLOCK so it returns at once even on a FIFO without a writer, and
  // O_CLOEXEC so started programs do not inherit the descriptor.
  if (fd < 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat status {};
  // The type comes from fstat on the same descriptor; anything but a regular file is closed here
  // and reported.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    *error = QStringLiteral("it is not a regular file");
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Blocking reads are restored just above; once open, AutoCloseHandle makes the QFile close the
  // descriptor, and on failure it is closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *error = file.errorString();
    return false;
  }
  return true;
#else
  // Elsewhere the type is checked by name and the file is then opened by name.
  if (!QFileInfo(path).isFile()) {
    *error = QStringLiteral("it is not a regular file");
    return false;
  }
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  return true;
#endif
}

}  // namespace tolvar
