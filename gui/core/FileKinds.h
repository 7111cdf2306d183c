// SPDX-License-Identifier: MIT
#pragma once
// What kind of file a path names, by extension and first byte.
#include <QString>

namespace tolvar {

// The name ends in ".lyt" (letter case ignored).
bool HasLayoutExtension(const QString& path);
// A ".lyt" file (letter case ignored) that exists and starts with "F", "D"
// or "#".
bool IsLayoutFile(const QString& path);
// An existing ".iso" file (letter case ignored).
bool IsISOFile(const QString& path);

}  // namespace tolvar
