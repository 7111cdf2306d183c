// SPDX-License-Identifier: MIT
#pragma once
// What the file system holds: folders, files, sizes, times, mount points and
// free space; a root is "/" or a mount point, a short path the path itself.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace tolvar {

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

// The user's runtime folder (XDG_RUNTIME_DIR, which only the user can
// enter), else the temporary folder: where the lock, the hand-over socket and
// the job folders live.
QString UserRuntimeFolder();

// Opens path for reading only when it is a regular file, without ever
// waiting on it (a pipe would wait for a writer). False, with the reason in
// error, when it is not opened.
bool OpenRegularFileForReading(QFile& file, const QString& path, QString* error);

}  // namespace tolvar
