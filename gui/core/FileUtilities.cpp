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
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s[first] == QLatin1Char(' '))
    ++first;
  while (last > first && s[last - 1] == QLatin1Char(' '))
    --last;
  return s.mid(first, last - first);
}

bool HasWildcard(const QString& sName) {
  return sName.contains(QLatin1Char('*')) || sName.contains(QLatin1Char('?'));
}

// The first entry the (possibly wild-carded) path names.
QFileInfo FirstMatch(const QString& sPath) {
  const QString name = FileNamePart(sPath);
  if (!HasWildcard(name))
    return QFileInfo(sPath);
  const QString parent = ParentFolder(sPath);
  QDir dir(parent.isEmpty() ? QStringLiteral(".") : parent);
  const QFileInfoList matches = dir.entryInfoList(
      {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  return matches.isEmpty() ? QFileInfo() : matches.constFirst();
}

bool IsAllowed(QChar c, QStringView forbidden) {
  const char16_t u = c.unicode();
  return u >= 32 && u <= 126 && !forbidden.contains(c);
}

QString KeepAllowed(const QString& sText, QStringView forbidden) {
  QString out;
  out.reserve(sText.size());
  for (QChar c : sText) {
    if (IsAllowed(c, forbidden))
      out += c;
  }
  return out;
}

}  // namespace

QString AddBackslash(const QString& sPath) {
  QString path = TrimSpaces(sPath);
  if (!path.endsWith(kPathSeparator))
    path += kPathSeparator;
  return path;
}

QString RemoveBackslash(const QString& sPath) {
  QString path = TrimSpaces(sPath);
  if (path.size() > 1 && path.endsWith(kPathSeparator))
    path.chop(1);
  return path;
}

QString ParentFolder(const QString& sPath) {
  const QString path = RemoveBackslash(sPath);
  const qsizetype slash = path.lastIndexOf(kPathSeparator);
  if (slash < 0)
    return QString();
  return slash == 0 ? QString(kPathSeparator) : path.left(slash);
}

QString FileNamePart(const QString& sPath) {
  return sPath.mid(sPath.lastIndexOf(kPathSeparator) + 1);
}

QString RemoveExtension(const QString& sPath) {
  return sPath.left(sPath.size() - Extension(sPath).size());
}

QString Extension(const QString& sPath) {
  const QString name = FileNamePart(sPath);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString PathRoot(const QString& sPath) {
  if (!sPath.startsWith(kPathSeparator))
    return QString();
  QString probe = QDir::cleanPath(sPath);
  while (!QFileInfo::exists(probe))
    probe = ParentFolder(probe);
  const QStorageInfo storage(probe);
  return storage.isValid() ? RemoveBackslash(storage.rootPath()) : QString(kPathSeparator);
}

bool IsRoot(const QString& sPath) {
  return RemoveBackslash(sPath) == QString(kPathSeparator) || IsRootDrive(sPath);
}

bool IsDirectory(const QString& sPath) {
  return !sPath.isEmpty() && QFileInfo(sPath).isDir();
}

bool IsDirectoryEmpty(const QString& sPath) {
  return IsDirectory(sPath) &&
         QDir(sPath).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool FileExists(const QString& sPath) {
  return !sPath.isEmpty() && FirstMatch(sPath).exists();
}

qint64 FileSize(const QString& sPath) {
  if (sPath.isEmpty())
    return -1;
  const QFileInfo match = FirstMatch(sPath);
  if (!match.exists())
    return -1;
  return match.isDir() ? 0 : match.size();
}

FileSizeAndTimeResult FileSizeAndTime(const QString& sPath) {
  FileSizeAndTimeResult result;
  const QFileInfo match = sPath.isEmpty() ? QFileInfo() : FirstMatch(sPath);
  if (!match.exists())
    return result;
  result.bFound = true;
  result.lSize = match.isDir() ? 0 : match.size();
  const QDateTime written = match.lastModified();
  const QLocale locale;
  result.sTime = locale.toString(written.date(), QLocale::LongFormat) + QStringLiteral(", ") +
                 locale.toString(written.time(), QLocale::LongFormat);
  return result;
}

QString ShortPath(const QString& sPath) {
  return sPath;
}

QString LongPath(const QString& sPath) {
  if (sPath.isEmpty() || !QFileInfo::exists(sPath))
    return QString();
  return QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
}

QString QuotePath(const QString& sPath) {
  return sPath.contains(QLatin1Char(' ')) ? QLatin1Char('"') + sPath + QLatin1Char('"') : sPath;
}

QString CompactPath(const QString& sPath, int nMaxPixels,
                    const std::function<int(const QString&)>& nWidth) {
  if (nWidth(sPath) <= nMaxPixels)
    return sPath;
  const QString dots = QStringLiteral("...");
  const QStringList parts = sPath.split(kPathSeparator);
  // Keep the first folder and as many trailing components as fit.
  if (parts.size() > 2) {
    const QString head = parts[0].isEmpty() ? kPathSeparator + parts[1] : parts[0];
    const qsizetype firstTail = parts[0].isEmpty() ? 2 : 1;
    for (qsizetype keep = parts.size() - firstTail - 1; keep >= 1; --keep) {
      const QString tail = parts.mid(parts.size() - keep).join(kPathSeparator);
      for (const QString& candidate :
           {head + kPathSeparator + dots + kPathSeparator + tail, dots + kPathSeparator + tail}) {
        if (nWidth(candidate) <= nMaxPixels)
          return candidate;
      }
    }
  }
  // Not even the name fits: shorten the name itself.
  QString name = dots + kPathSeparator + parts.constLast();
  while (name.size() > dots.size() && nWidth(name + dots) > nMaxPixels)
    name.chop(1);
  return name + dots;
}

QString CompactPath(const QString& sPath, double lWidthTwips, double dTwipsPerPixel,
                    const QFont& font) {
  const QFontMetrics metrics(font);
  const int pixels = int(lWidthTwips / dTwipsPerPixel * 0.96);
  return CompactPath(sPath, pixels,
                     [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

QString CleanFileName(const QString& sText) {
  return KeepAllowed(sText, u"\\/:*?\"<>|");
}

QString CleanName(const QString& sText) {
  return KeepAllowed(sText, u"\"&");
}

QString NearestExistingFolder(const QString& sPath) {
  if (sPath.isEmpty())
    return QDir::currentPath();
  QString path = RemoveBackslash(sPath);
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

QString UniqueFolderName(const QString& sPath) {
  const QString base = RemoveBackslash(sPath);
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

bool IsRootDrive(const QString& sPath) {
  if (sPath.isEmpty())
    return false;
  const QString path = RemoveBackslash(sPath);
  for (const QString& root : DriveRoots()) {
    if (root == path)
      return true;
  }
  return false;
}

qint64 DriveFreeBytes(const QString& sRoot) {
  const QStorageInfo storage(sRoot);
  return storage.isValid() ? qMax<qint64>(0, storage.bytesAvailable()) : 0;
}

int TimeZoneBias() {
  return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString FormatKB(qint64 lBytes) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(qint64(std::llround(double(lBytes) / 1024.0))) + QStringLiteral(" KB");
}

QString LogPathName(const QString& sPath) {
  return QString(QChar(0x2026)) + kPathSeparator + FileNamePart(RemoveBackslash(sPath));
}

}  // namespace tolvar
