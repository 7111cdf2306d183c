// SPDX-License-Identifier: MIT
#include "gui/core/BrowseFolder.h"

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"

namespace tolvar {

// Returns true as soon as the shell opens the folder with "explore". Otherwise it logs a bold
// error entry, then the folder's path name with the full path as its tip, shows a warning box, and
// returns false.
bool BrowseFolderOrReport(IDesktopShell& shell, IUserInterface& ui, const Settings& settings,
                          LogModel& log, const QString& folder, QWidget* owner) {
  if (shell.ShellOpen(QStringLiteral("explore"), folder))
    return true;
  log.Comment(QStringLiteral("No File Manager Found"), kIconError,
              CommentStyle().Bold().TreeLines().Separator());
  log.Comment(LogPathName(folder), kIconTreeEnd, CommentStyle().Tip(folder));
  ShowWarning(ui, settings, QStringLiteral("No file manager could show the folder\r\n") + folder,
              owner);
  return false;
}

}  // namespace tolvar
