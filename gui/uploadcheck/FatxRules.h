// SPDX-License-Identifier: MIT
#pragma once
// What the console's file system (FATX) can hold, one rule per function.
// Names are measured as the FTP client sends them: Windows-1252 bytes.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvar::uploadcheck {

inline constexpr int kMaxNameBytes = 42;
// Sizes are 32-bit in a directory entry.
inline constexpr qint64 kMaxFileBytes = Q_INT64_C(4294967295);
// Folders below the drive root, the last name included. The dashboards'
// browsers and launch paths stop being usable well before the file system
// does; 16 levels is deeper than any game disc goes.
inline constexpr int kMaxDepth = 16;

// The Windows-1252 bytes of `text`, or nothing when a character has none.
std::optional<QByteArray> ConsoleBytes(const QString& text);

// Each rule is true when the name or file passes it.
bool HasConsoleForm(const QString& name);
bool NameIsNotEmpty(const QString& name);
bool NameIsNotRelative(const QString& name);  // "." and ".." name other folders
bool NameFitsLength(const QString& name);
bool NameHasLegalCharacters(const QString& name);
bool FileSizeFits(qint64 bytes);
bool DepthFits(int depth);

// The cause the first rule `name` breaks gives, or "" when it passes all.
QString NameProblem(const QString& name);

// `text` made into a name the console holds: characters it cannot hold
// dropped, spaces trimmed, cut to kMaxNameBytes; "" when nothing is left.
QString CleanConsoleName(const QString& text);

}  // namespace tolvar::uploadcheck
