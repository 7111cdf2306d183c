// SPDX-License-Identifier: MIT
#pragma once
// The global folders of the Xbox Browse submenu.
#include <QString>
#include <QStringList>

namespace tolvar {

class Settings;

// A global Xbox browse folder as the Browse submenu lists it: a drive letter
// of "CDEFGHIXYZ", ":\" and more without its trailing backslash, a bare
// drive root unchanged, anything else "" (skipped).
QString XboxBrowseFolderEntry(const QString& value);
// The global browse folders of the configuration (at most 8), filtered.
QStringList GlobalBrowseFolders(const Settings& settings);

}  // namespace tolvar
