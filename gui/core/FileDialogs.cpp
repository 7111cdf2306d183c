#include "gui/core/FileDialogs.h"

#include <QDir>

#include "gui/core/FileUtilities.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

FileDialogRequest Request(const QString& sFilter, const QString& sDefaultName,
                          const QString& sDefaultExtension, const QString& sInitialFolder,
                          const QString& sTitle) {
  FileDialogRequest request;
  request.sFilter = sFilter;
  request.sDefaultName = sDefaultName;
  request.sDefaultExtension = sDefaultExtension;
  request.sInitialFolder = sInitialFolder;
  request.sTitle = sTitle;
  return request;
}

}  // namespace

QString BrowseForFolder(IUserInterface& ui, QWidget* owner, const QString& sTitle,
                        const QString& sInitialFolder) {
  QString start;
  if (sInitialFolder.trimmed().isEmpty())
    start = PathRoot(QDir::currentPath());
  else
    start = IsRoot(sInitialFolder) ? AddBackslash(sInitialFolder) : RemoveBackslash(sInitialFolder);
  return ui.BrowseForFolder(owner, sTitle, start);
}

QString OpenFileDialog(IUserInterface& ui, const QString& sFilter, const QString& sDefaultName,
                       const QString& sDefaultExtension, const QString& sInitialFolder,
                       const QString& sTitle, int nFlags, QWidget* owner) {
  FileDialogRequest request =
      Request(sFilter, sDefaultName, sDefaultExtension, sInitialFolder, sTitle);
  request.bMustExist = (nFlags & kDialogNoChecks) == 0;
  return ui.OpenFileDialog(owner, request);
}

QString SaveFileDialog(IUserInterface& ui, const Settings& settings, const QString& sFilter,
                       const QString& sDefaultName, const QString& sDefaultExtension,
                       const QString& sInitialFolder, const QString& sTitle, int nFlags,
                       QWidget* owner) {
  FileDialogRequest request =
      Request(sFilter, sDefaultName, sDefaultExtension, sInitialFolder, sTitle);
  request.bConfirmOverwrite = (nFlags & kDialogNoChecks) == 0 && !settings.DisableAllOthers();
  return ui.SaveFileDialog(owner, request);
}

}  // namespace tolvar
