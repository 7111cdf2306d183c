// SPDX-License-Identifier: MIT
#pragma once
// Makes layout files open the desktop program from the desktop's file
// manager. An installed program's package brings its desktop entry, icons and
// MIME type, so only the user's default handler is set (as `xdg-mime default`
// does). A program run from where it was built writes its own copies of
// those files under the user's data folder first, the packaged entry with
// this executable's path.
#include <QString>
#include <QStringList>

namespace tolvar {

inline constexpr char kLayoutMimeType[] = "application/x-tolvar-layout";
inline constexpr char kDesktopFileName[] = "tolvargui.desktop";

// The packaged desktop entry, made to start the program at `executable`.
QString DesktopEntryText(const QString& executable);
// The packaged shared-mime-info package declaring "*.lyt".
QString MimePackageText();

struct AssociationResult {
  bool ok = false;
  QString error;        // the file or step that failed
  QStringList written;  // every file written, in order, also on failure
};

// `mimeapps` (normally ~/.config/mimeapps.list) with the desktop entry as
// the default handler of layout files; everything else in it is kept.
AssociationResult SetDefaultLayoutHandler(const QString& mimeapps);

// The entry, the icons and the MIME type below `dataHome` (normally
// ~/.local/share), the MIME database refreshed when update-mime-database
// exists, then the default handler in `mimeapps`.
AssociationResult WriteLayoutAssociation(const QString& dataHome, const QString& mimeapps,
                                         const QString& executable);

}  // namespace tolvar
