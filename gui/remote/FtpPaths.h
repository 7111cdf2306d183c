// SPDX-License-Identifier: MIT
#pragma once
// Conversions between the drive-letter paths kept in profiles (F:\Games) and
// the paths of a dashboard's FTP server (/F:/Games or /F/Games).
#include <QString>

namespace tolvar::remote {

// One trailing backslash goes; with a learned format the colon is dropped
// (kWithoutColon), backslashes become "/" and a "/" leads. C:\ gives /C: or
// /C. With kNotLearned the path is returned as it is, less the backslash.
QString ToFtpPath(const QString& path, quint16 pathFormat);
// /F/Games and /F:/Games both give F:\Games; /C gives C:\.
QString ToXboxPath(const QString& ftpPath);
// Trimmed, ending in "/".
QString WithSlash(const QString& ftpPath);

}  // namespace tolvar::remote
