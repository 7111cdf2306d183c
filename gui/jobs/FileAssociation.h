// SPDX-License-Identifier: MIT
#pragma once
// Makes layout files open the desktop program from the desktop's file
// manager: a desktop entry and a MIME type for "*.lyt" under the user's data
// folder, made the default handler where xdg-mime exists.
#include <QString>

namespace tolvar {

inline constexpr char kLayoutMimeType[] = "application/x-tolvar-layout";
inline constexpr char kDesktopFileName[] = "tolvargui.desktop";

// The desktop entry's text for the program at `executable`.
QString DesktopEntryText(const QString& executable);
// The shared-mime-info package declaring "*.lyt".
QString MimePackageText();

struct AssociationResult {
  bool ok = false;
  QString error;  // the file or step that failed
};

// Writes both files below `dataHome` (normally ~/.local/share), refreshes
// the MIME database and sets the default handler when the tools exist.
AssociationResult WriteLayoutAssociation(const QString& dataHome, const QString& executable);

}  // namespace tolvar
