// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

namespace tolvar {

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

  // Console listing, entries 1 to ConsoleEntryCount(); entry 1 is the folder
  // itself ("\"). Paths are relative and begin with a backslash.
  virtual qint32 ConsoleEntryCount() const = 0;
  virtual QString ConsoleEntryType(qint32 line) const = 0;
  virtual QString ConsoleEntryPath(qint32 line) const = 0;
  virtual qint64 ConsoleEntrySize(qint32 line) const = 0;
  // Letter case ignored.
  virtual bool ConsoleFileExists(const QString& path) const = 0;
  virtual bool ConsoleFolderExists(const QString& path) const = 0;
};

}  // namespace tolvar
