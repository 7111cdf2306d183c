#pragma once
// Layout files on disk: reading and writing them. Files are
// Windows-1252 with CR LF line ends; a written file replaces the old one only
// once it is complete.
#include <QString>
#include <QStringList>

namespace tolvar {

// The whole file as text. On failure error holds the system's reason.
bool ReadLayoutFile(const QString& file, QString& text, QString& error);

// Writes every line with CR LF. Fails, leaving any existing file untouched,
// when the file cannot be written or a line holds a character Windows-1252
// cannot store; error says which.
bool WriteLayoutFile(const QString& file, const QStringList& lines, QString& error);

}  // namespace tolvar
