#pragma once
// What the layout tools need from the program around them, as small
// interfaces: the main window implements them, tests script them.
#include <QString>

#include <vector>

namespace tolvar {

// Messages, questions, dialogs and the main window's progress bar.
class LayoutHost {
 public:
  virtual ~LayoutHost() = default;

  // Shows ErrorText(n) in a message box, unless the user switched them off.
  virtual void ShowErrorMessage(int n) = 0;
  // Confirmation n of the catalogue with the caller's text; true for Yes.
  virtual bool ConfirmYes(int n, const QString& text) = 0;
  // The save dialog; "|" separates the filter's descriptions and patterns.
  // Returns the chosen path, "" when cancelled.
  virtual QString SaveFileDialog(const QString& filter, const QString& defaultName,
                                 const QString& defaultExtension, const QString& initialFolder,
                                 const QString& title) = 0;
  // The open dialog (the file must exist); "" when cancelled.
  virtual QString OpenFileDialog(const QString& filter, const QString& initialFolder,
                                 const QString& title) = 0;
  // Brings the log window forward after a failure the user must read.
  virtual void ShowLog() {}
  // status > 0 starts a run of status items; 0 counts one item.
  virtual void ProgressBar(qint32 status) { (void)status; }
  virtual void ProgressBarClear(bool enableMe) { (void)enableMe; }
};

// The chosen game folder: a folder on this computer, or a folder on the
// console known through its listing. Names follow GameFolder.
class GameFolderView {
 public:
  virtual ~GameFolderView() = default;

  virtual bool FolderIsSet() const = 0;
  virtual bool FolderIsLocalPath() const = 0;
  // Host path of a local folder; console path (for example F:\Games\Demo)
  // of a console folder. No trailing separator.
  virtual QString Folder() const = 0;
  virtual QString DiscTitle() const = 0;
  virtual QString DiscTitleID() const = 0;
  virtual bool DefaultXBEExists() const = 0;

  // Console listing, entries 1 to TotalCountFTP(); entry 1 is the folder
  // itself ("\"). Paths are relative and begin with a backslash.
  virtual qint32 TotalCountFTP() const = 0;
  virtual QString GetTypeFTP(qint32 line) const = 0;
  virtual QString GetFileFTP(qint32 line) const = 0;
  virtual qint64 GetSizeFTP(qint32 line) const = 0;
  // Letter case ignored.
  virtual bool FileExistsFTP(const QString& path) const = 0;
  virtual bool FolderExistsFTP(const QString& path) const = 0;
};

// Modes in which the layout editor opens.
enum EditorMode : int {
  kEditorLayout = 1,
  kEditorMoveFirst = 2,
  kEditorRemove = 3,
  kEditorViewer = 4,
};

// Opens the layout editor on the main window's layout with a list of entry
// indices (1-based). The editor implements it.
class EditorHandOver {
 public:
  virtual ~EditorHandOver() = default;
  virtual void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) = 0;
};

}  // namespace tolvar
