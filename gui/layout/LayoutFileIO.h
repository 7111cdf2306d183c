#pragma once
// Layout files on disk: reading and writing them. Files are
// Windows-1252 with CR LF line ends; a written file replaces the old one only
// once it is complete.
#include <QString>
#include <QStringList>

namespace tolvar {

// The whole file as text. On failure sError holds the system's reason.
bool ReadLayoutFile(const QString& sFile, QString& sText, QString& sError);

// Writes every line with CR LF. Fails, leaving any existing file untouched,
// when the file cannot be written or a line holds a character Windows-1252
// cannot store; sError says which.
bool WriteLayoutFile(const QString& sFile, const QStringList& lines, QString& sError);

}  // namespace tolvar
