// SPDX-License-Identifier: MIT
#pragma once
// Names and paths the console hands us (listings, PWD replies, archive
// entries) are outside input. This is the one rule that decides whether such
// a name may become a local file name or one step of a path.
#include <QString>

namespace tolvar::remote {

// Longest name, in UTF-8 bytes, that a local file system takes.
inline constexpr int kMaxConsoleNameBytes = 255;

// Why `name` may not become a local name or a path step; empty when it may.
// Refused: empty or blank, "." and "..", names holding "/", "\", ":", NUL or
// another control character (C0, DEL, C1), and names over
// kMaxConsoleNameBytes.
QString ConsoleNameProblem(const QString& name);
inline bool IsUsableConsoleName(const QString& name) {
  return ConsoleNameProblem(name).isEmpty();
}

// Whether `text` holds a control character (C0, DEL or C1).
bool HoldsControlCharacter(const QString& text);

// Why an FTP path (absolute or relative, steps separated by "/") may not be
// used; empty when it may. "/" alone is the root; the first step of an
// absolute path may be a drive ("C" or "C:"); every other step must pass
// ConsoleNameProblem. One trailing "/" is allowed.
QString ConsolePathProblem(const QString& ftpPath);

// `folder` + "/" + `name`, the way paths for commands are built from the
// names of a listing; empty when `name` is refused (a name holding "/"
// would otherwise pass as several steps).
QString ConsoleChildPath(const QString& folder, const QString& name);

}  // namespace tolvar::remote
