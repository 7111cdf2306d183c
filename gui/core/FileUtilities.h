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
QString AddBackslash(const QString& path);
// Spaces trimmed, then one trailing separator removed ("/" stays "/").
QString RemoveBackslash(const QString& path);
// The path without its last component (a trailing separator is not a
// component): "/a/b.lyt" gives "/a", "/a" gives "/", "/" stays "/", a
// relative name without a separator gives "".
QString ParentFolder(const QString& path);
// The last component only ("" after a trailing separator).
QString FileNamePart(const QString& path);
// The path without the extension of its last component.
QString RemoveExtension(const QString& path);
// The extension of the last component including the dot, or "".
QString Extension(const QString& path);
// The mount point holding the path ("/" at least); "" for a relative path.
QString PathRoot(const QString& path);
// "/" or a mount point.
bool IsRoot(const QString& path);
bool IsDirectory(const QString& path);
// An existing directory without entries.
bool IsDirectoryEmpty(const QString& path);
// Anything (file or directory) matches; "*" and "?" in the last component
// match like the Windows file system (letter case ignored).
bool FileExists(const QString& path);
// Bytes of the first match (0 for a directory), -1 when nothing matches.
qint64 FileSize(const QString& path);

struct FileSizeAndTimeResult {
  bool found = false;
  qint64 size = 0;
  QString time;  // local time: long date, ", ", long time
};
FileSizeAndTimeResult FileSizeAndTime(const QString& path);

QString ShortPath(const QString& path);
// The absolute path of an existing file or folder; "" when it is missing.
QString LongPath(const QString& path);
// In double quotes when it holds a space.
QString QuotePath(const QString& path);

// The path shortened with "..." in place of middle folders (then the end of
// the name) so that width(text) <= maxPixels.
QString CompactPath(const QString& path, int maxPixels,
                    const std::function<int(const QString&)>& width);
// The same for a box widthTwips wide in this font: the width in pixels is
// widthTwips / twipsPerPixel * 0.96.
QString CompactPath(const QString& path, double widthTwips, double twipsPerPixel,
                    const QFont& font);

// Without characters outside codes 32 to 126 and without \ / : * ? " < > |.
QString CleanFileName(const QString& text);
// Without characters outside codes 32 to 126 and without " and &.
QString CleanName(const QString& text);

// The path if it is an existing folder, else its nearest existing parent;
// a missing path below a root gives that root, a relative or empty one the
// current folder.
QString NearestExistingFolder(const QString& path);
// The path (one trailing separator removed), or with " (2)", " (3)" ...
// appended: the first that does not exist or is an empty folder.
QString UniqueFolderName(const QString& path);

// "/" and the mount points of the system, without trailing separators.
QStringList DriveRoots();
bool IsRootDrive(const QString& path);
// Bytes free for this user on the drive holding root; 0 when unknown.
qint64 DriveFreeBytes(const QString& root);
// Minutes to add to local time for UTC (the daylight or standard bias in
// effect now included).
int TimeZoneBias();

// Bytes / 1024 rounded, with thousands separators, + " KB".
QString FormatKB(qint64 bytes);
// "…/" and the last name of the path: how log lines show a path.
QString LogPathName(const QString& path);

}  // namespace tolvar
