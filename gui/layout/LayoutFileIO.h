// SPDX-License-Identifier: MIT
#pragma once
// Layout files on disk for the desktop: Qt names and text around
// layoutfile/LayoutFileIO.h.
#include <QString>
#include <QStringList>

#include <string>

namespace tolvar {

// The whole file as layout bytes. Refuses, without blocking, what is not a
// regular file; on failure error (when given) gets the reason.
bool ReadLayoutBytes(const QString& file, std::string& bytes, QString* error = nullptr);

// Writes every line with CR LF. Fails, leaving any existing file untouched,
// when the file cannot be written or a line holds a character Windows-1252
// cannot store; error (when given) says which.
bool WriteLayoutFile(const QString& file, const QStringList& lines, QString* error = nullptr);

}  // namespace tolvar
