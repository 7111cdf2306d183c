// SPDX-License-Identifier: MIT
#include "gui/core/FileDialogs.h"

#include <QDir>

#include "gui/core/FileSystem.h"
#include "gui/core/PathNames.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

// Copies the fields the open and save dialogs share; each caller then sets the one check it needs.
FileDialogRequest Request(const QString& filter, const QString& defaultName,
                          const QString& defaultExtension, const QString& initialFolder,
                          const QString& title) {
  FileDialogRequest request;
  request.filter = filter;
  request.defaultName = defaultName;
  request.defaultExtension = defaultExtension;
  request.initialFolder = initialFolder;
  request.title = title;
  return request;
}

}  // namespace

QString BrowseForFolder(IUserInterface& ui, QWidget* owner, const QString& title,
                        const QString& initialFolder) {
  QString start;
  // A blank or all-space folder starts the picker at the mount point holding the current folder.
  // Example: "/home/u/" starts at "/home/u", while "/" is passed with its separator.
  if (initialFolder.trimmed().isEmpty())
    start = PathRoot(QDir::currentPath());
  else
    start = IsRoot(initialFolder) ? WithTrailingSeparator(initialFolder)
                                  : WithoutTrailingSeparator(initialFolder);
  return ui.BrowseForFolder(owner, title, start);
}

QString OpenFileDialog(IUserInterface& ui, const QString& filter, const QString& defaultName,
                       const QString& defaultExtension, const QString& initialFolder,
                       const QString& title, int flags, QWidget* owner) {
  FileDialogRequest request = Request(filter, defaultName, defaultExtension, initialFolder, title);
  // The open dialog insists on an existing file unless kDialogNoChecks is set.
  request.mustExist = (flags & kDialogNoChecks) == 0;
  return ui.OpenFileDialog(owner, request);
}

QString SaveFileDialog(IUserInterface& ui, const Settings& settings, const QString& filter,
                       const QString& defaultName, const QString& defaultExtension,
                       const QString& initialFolder, const QString& title, int flags,
                       QWidget* owner) {
  FileDialogRequest request = Request(filter, defaultName, defaultExtension, initialFolder, title);
  // Overwrite is confirmed only when kDialogNoChecks is unset and DisableAllOthers is off; either
  // one alone turns the question off.
  request.confirmOverwrite = (flags & kDialogNoChecks) == 0 && !settings.DisableAllOthers();
  return ui.SaveFileDialog(owner, request);
}

}  // namespace tolvar
