#pragma once
// Path, file and folder routines shared by every window. Paths are native:
// "/" separates, a root is "/" or a mount point, and a short path is the
// path itself. Names keep their traditional spelling (AddBackslash adds the
// native separator).
#include <QString>
#include <QStringList>

#include <functional>

class QFont;

namespace tolvar {

inline constexpr QChar kPathSeparator = QLatin1Char('/');

// Spaces trimmed, then a trailing separator added if missing.
QString AddBackslash(const QString& sPath);
// Spaces trimmed, then one trailing separator removed ("/" stays "/").
QString RemoveBackslash(const QString& sPath);
// The path without its last component (a trailing separator is not a
// component): "/a/b.lyt" gives "/a", "/a" gives "/", "/" stays "/", a
// relative name without a separator gives "".
QString ParentFolder(const QString& sPath);
// The last component only ("" after a trailing separator).
QString FileNamePart(const QString& sPath);
// The path without the extension of its last component.
QString RemoveExtension(const QString& sPath);
// The extension of the last component including the dot, or "".
QString Extension(const QString& sPath);
// The mount point holding the path ("/" at least); "" for a relative path.
QString PathRoot(const QString& sPath);
// "/" or a mount point.
bool IsRoot(const QString& sPath);
bool IsDirectory(const QString& sPath);
// An existing directory without entries.
bool IsDirectoryEmpty(const QString& sPath);
// Anything (file or directory) matches; "*" and "?" in the last component
// match like the Windows file system (letter case ignored).
bool FileExists(const QString& sPath);
// Bytes of the first match (0 for a directory), -1 when nothing matches.
qint64 FileSize(const QString& sPath);

struct FileSizeAndTimeResult {
  bool bFound = false;
  qint64 lSize = 0;
  QString sTime;  // local time: long date, ", ", long time
};
FileSizeAndTimeResult FileSizeAndTime(const QString& sPath);

QString ShortPath(const QString& sPath);
// The absolute path of an existing file or folder; "" when it is missing.
QString LongPath(const QString& sPath);
// In double quotes when it holds a space.
QString QuotePath(const QString& sPath);

// The path shortened with "..." in place of middle folders (then the end of
// the name) so that nWidth(text) <= nMaxPixels.
QString CompactPath(const QString& sPath, int nMaxPixels,
                    const std::function<int(const QString&)>& nWidth);
// The same for a box lWidthTwips wide in this font: the width in pixels is
// lWidthTwips / dTwipsPerPixel * 0.96.
QString CompactPath(const QString& sPath, double lWidthTwips, double dTwipsPerPixel,
                    const QFont& font);

// Without characters outside codes 32 to 126 and without \ / : * ? " < > |.
QString CleanFileName(const QString& sText);
// Without characters outside codes 32 to 126 and without " and &.
QString CleanName(const QString& sText);

// The path if it is an existing folder, else its nearest existing parent;
// a missing path below a root gives that root, a relative or empty one the
// current folder.
QString NearestExistingFolder(const QString& sPath);
// The path (one trailing separator removed), or with " (2)", " (3)" ...
// appended: the first that does not exist or is an empty folder.
QString UniqueFolderName(const QString& sPath);

// "/" and the mount points of the system, without trailing separators.
QStringList DriveRoots();
bool IsRootDrive(const QString& sPath);
// Bytes free for this user on the drive holding sRoot; 0 when unknown.
qint64 DriveFreeBytes(const QString& sRoot);
// Minutes to add to local time for UTC (the daylight or standard bias in
// effect now included).
int TimeZoneBias();

// Bytes / 1024 rounded, with thousands separators, + " KB".
QString FormatKB(qint64 lBytes);
// "…/" and the last name of the path: how log lines show a path.
QString LogPathName(const QString& sPath);

}  // namespace tolvar
