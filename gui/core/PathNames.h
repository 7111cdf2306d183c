// SPDX-License-Identifier: MIT
#pragma once
// Paths and file names as text: separators, parents, names, extensions, the
// names the program derives. Paths are native: "/" separates.
#include <QString>

namespace tolvar {

inline constexpr QChar kPathSeparator = QLatin1Char('/');
// Spaces trimmed, then a trailing separator added if missing.
QString WithTrailingSeparator(const QString& path);
// Spaces trimmed, then one trailing separator removed ("/" stays "/").
QString WithoutTrailingSeparator(const QString& path);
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
// In double quotes when it holds a space.
QString QuotePath(const QString& path);
// Without characters outside codes 32 to 126 and without \ / : * ? " < > |.
QString CleanFileName(const QString& text);
// Without characters outside codes 32 to 126 and without " and &.
QString CleanName(const QString& text);

}  // namespace tolvar
