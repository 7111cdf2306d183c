/*
 * Path strings and the file system as the windows use them. String helpers split a path at
 * kPathSeparator into parent, name and extension, and add or remove one trailing separator; the
 * file-system queries are built on them. Wildcards are matched through FirstMatch and only in the
 * last component, and "/" and each mount point count as roots. Display helpers shorten a path to a
 * pixel width, format byte counts as kilobytes and give the short form log lines use, and two
 * filters keep only printable ASCII in names. Nothing is kept between calls.
 */
#include "gui/core/FileUtilities.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QStorageInfo>

#include <cmath>

namespace tolvar {
namespace {

QString TrimSpaces(const QString& s) {
  // Only the space character is trimmed; tabs and other white space stay.
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s[first] == QLatin1Char(' '))
    ++first;
  while (last > first && s[last - 1] == QLatin1Char(' '))
    --last;
  return s.mid(first, last - first);
}

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The first entry the (possibly wild-carded) path names.
QFileInfo FirstMatch(const QString& path) {
  const QString name = FileNamePart(path);
  if (!HasWildcard(name))
    return QFileInfo(path);
  const QString parent = ParentFolder(path);
  QDir dir(parent.isEmpty() ? QStringLiteral(".") : parent);
  const QFileInfoList matches = dir.entryInfoList(
      {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  return matches.isEmpty() ? QFileInfo() : matches.constFirst();
}

bool IsAllowed(QChar c, QStringView forbidden) {
  const char16_t u = c.unicode();
  // Printable ASCII only: control characters and everything above "~", accented letters included,
  // are dropped along with the forbidden ones.
  return u >= 32 && u <= 126 && !forbidden.contains(c);
}

QString KeepAllowed(const QString& text, QStringView forbidden) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (IsAllowed(c, forbidden))
      out += c;
  }
  return out;
}

}  // namespace

QString AddBackslash(const QString& given) {
  QString path = TrimSpaces(given);
  if (!path.endsWith(kPathSeparator))
    path += kPathSeparator;
  return path;
}

QString RemoveBackslash(const QString& given) {
  QString path = TrimSpaces(given);
  // One trailing separator goes after spaces are trimmed, but a lone "/" stays so a root never
  // becomes "". Example: "/a/b//" becomes "/a/b/".
  if (path.size() > 1 && path.endsWith(kPathSeparator))
    path.chop(1);
  return path;
}

QString ParentFolder(const QString& given) {
  const QString path = RemoveBackslash(given);
  const qsizetype slash = path.lastIndexOf(kPathSeparator);
  if (slash < 0)
    return QString();
  // Examples: "/a/b/" gives "/a", "/a" gives "/", and a bare "a" gives "".
  return slash == 0 ? QString(kPathSeparator) : path.left(slash);
}

QString FileNamePart(const QString& path) {
  // Without a separator lastIndexOf gives -1, so the whole path is the name.
  return path.mid(path.lastIndexOf(kPathSeparator) + 1);
}

QString RemoveExtension(const QString& path) {
  return path.left(path.size() - Extension(path).size());
}

QString Extension(const QString& path) {
  const QString name = FileNamePart(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last dot of the name counts and it is kept: "x.tar.gz" gives ".gz", while
  // "/v1.2/readme" gives "".
  return dot < 0 ? QString() : name.mid(dot);
}

QString PathRoot(const QString& path) {
  if (!path.startsWith(kPathSeparator))
    return QString();
  QString probe = QDir::cleanPath(path);
  // The probe climbs to an existing ancestor because QStorageInfo needs a path that exists.
  while (!QFileInfo::exists(probe))
    probe = ParentFolder(probe);
  const QStorageInfo storage(probe);
  return storage.isValid() ? RemoveBackslash(storage.rootPath()) : QString(kPathSeparator);
}

bool IsRoot(const QString& path) {
  return RemoveBackslash(path) == QString(kPathSeparator) || IsRootDrive(path);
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
  result.time = locale.toString(written.date(), QLocale::LongFormat) + QStringLiteral(", ") +
                locale.toString(written.time(), QLocale::LongFormat);
  return result;
}

QString ShortPath(const QString& path) {
  return path;
}

QString LongPath(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path))
    return QString();
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString QuotePath(const QString& path) {
  // Quotes only a path holding a space; quotes already inside it are left alone.
  return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

QString CompactPath(const QString& path, int maxPixels,
                    const std::function<int(const QString&)>& width) {
  if (width(path) <= maxPixels)
    return path;
  const QString dots = QStringLiteral("...");
  const QStringList parts = path.split(kPathSeparator);
  // Keep the first folder and as many trailing components as fit.
  if (parts.size() > 2) {
    // For an absolute path the empty first part joins the first folder as head. Example:
    // "/home/u/docs/report.txt" tries "/home/.../docs/report.txt", ".../docs/report.txt",
    // "/home/.../report.txt" and ".../report.txt" in turn, returning the first that fits.
    const QString head = parts[0].isEmpty() ? kPathSeparator + parts[1] : parts[0];
    const qsizetype firstTail = parts[0].isEmpty() ? 2 : 1;
    // keep counts trailing components, from all but the head down to the name alone.
    for (qsizetype keep = parts.size() - firstTail - 1; keep >= 1; --keep) {
      const QString tail = parts.mid(parts.size() - keep).join(kPathSeparator);
      for (const QString& candidate :
           {head + kPathSeparator + dots + kPathSeparator + tail, dots + kPathSeparator + tail}) {
        if (width(candidate) <= maxPixels)
          return candidate;
      }
    }
  }
  // Not even the name fits: shorten the name itself.
  QString name = dots + kPathSeparator + parts.constLast();
  // Chops one character at a time, measuring with the closing "..." added, until it fits or only
  // the leading "..." is left.
  while (name.size() > dots.size() && width(name + dots) > maxPixels)
    name.chop(1);
  return name + dots;
}

QString CompactPath(const QString& path, double widthTwips, double twipsPerPixel,
                    const QFont& font) {
  const QFontMetrics metrics(font);
  // Example: 2880 twips at 15 twips per pixel is 192, times 0.96 is 184.32, truncated to 184
  // pixels.
  const int pixels = int(widthTwips / twipsPerPixel * 0.96);
  return CompactPath(path, pixels,
                     [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

QString CleanFileName(const QString& text) {
  // Drops the characters Windows forbids in file names besides anything IsAllowed rejects.
  return KeepAllowed(text, u"\\/:*?\"<>|");
}

QString CleanName(const QString& text) {
  // Only double quotes and ampersands are removed besides what IsAllowed rejects.
  return KeepAllowed(text, u"\"&");
}

QString NearestExistingFolder(const QString& given) {
  if (given.isEmpty())
    return QDir::currentPath();
  QString path = RemoveBackslash(given);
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
  const QString base = RemoveBackslash(path);
  QString candidate = base;
  for (int n = 2;; ++n) {
    if (!QFileInfo::exists(candidate) || IsDirectoryEmpty(candidate))
      return candidate;
    candidate = base + QStringLiteral(" (%1)").arg(n);
  }
}

QStringList DriveRoots() {
  QStringList roots{QString(kPathSeparator)};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = RemoveBackslash(volume.rootPath());
    if (!roots.contains(root))
      roots << root;
  }
  return roots;
}

bool IsRootDrive(const QString& given) {
  if (given.isEmpty())
    return false;
  const QString path = RemoveBackslash(given);
  for (const QString& root : DriveRoots()) {
    if (root == path)
      return true;
  }
  return false;
}

qint64 DriveFreeBytes(const QString& root) {
  const QStorageInfo storage(root);
  return storage.isValid() ? qMax<qint64>(0, storage.bytesAvailable()) : 0;
}

int TimeZoneBias() {
  return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString FormatKB(qint64 bytes) {
  QLocale locale;
  // Group separators are forced on whatever the locale's options say. Example: 1536 bytes is 1.5,
  // rounded to 2, giving "2 KB"; 1048576 bytes gives "1,024 KB" in an English locale.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(qint64(std::llround(double(bytes) / 1024.0))) + QStringLiteral(" KB");
}

QString LogPathName(const QString& path) {
  // Example: "/a/b/" gives "…/b"; the trailing separator is removed first so the name is not "".
  return QString(QChar(0x2026)) + kPathSeparator + FileNamePart(RemoveBackslash(path));
}

}  // namespace tolvar
