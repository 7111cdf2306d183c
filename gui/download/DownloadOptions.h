// SPDX-License-Identifier: MIT
#pragma once
// The rules of the download options, without the window: what the new
// folder's name may hold, when Download may be pressed, and where the copy
// goes.
#include <QString>

namespace tolvar::download {

// The characters refused as typed: \ / : * ? " < > |
bool IsRefusedNameCharacter(QChar c);
// Printable characters 32 to 126 outside the refused set.
QString CleanFolderName(const QString& text);
// A name that makes a folder of its own below the base: trimmed, not empty,
// not only dots (which would name the base or its parent).
bool IsUsableFolderName(const QString& name);
// Download is enabled while a base folder is set and the name is usable.
bool DownloadAllowed(const QString& baseFolder, const QString& name);
// The base folder with the trimmed name below it.
QString DownloadTarget(const QString& baseFolder, const QString& name);
// Bytes as the window shows them: kilobytes, grouped, " KB".
QString SizeInKB(qint64 bytes);

}  // namespace tolvar::download
