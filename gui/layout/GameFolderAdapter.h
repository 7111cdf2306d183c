// SPDX-License-Identifier: MIT
#pragma once
// The main window's GameFolder as the layout tools see it.
#include "gui/core/GameFolder.h"
#include "gui/layout/GameFolderView.h"

namespace tolvar {

// Forwards each GameFolderView query unchanged to a GameFolder held by reference, so the layout
// tools can read the main window's folder through the interface. The adapter stores no copy or
// state of its own, so every answer reflects the folder at the moment of the call, including
// changes made after the adapter was built.
class GameFolderAdapter : public GameFolderView {
 public:
  // `folder` must outlive the adapter.
  explicit GameFolderAdapter(const GameFolder& folder) : m_folder(folder) {}

  bool FolderIsSet() const override { return m_folder.FolderIsSet(); }
  bool FolderIsLocalPath() const override { return m_folder.FolderIsLocalPath(); }
  QString Folder() const override { return m_folder.Folder(); }
  QString DiscTitle() const override { return m_folder.DiscTitle(); }
  QString DiscTitleID() const override { return m_folder.DiscTitleID(); }
  bool DefaultXBEExists() const override { return m_folder.DefaultXBEExists(); }
  qint32 ConsoleEntryCount() const override { return m_folder.ConsoleEntryCount(); }
  QString ConsoleEntryType(qint32 line) const override { return m_folder.ConsoleEntryType(line); }
  QString ConsoleEntryPath(qint32 line) const override { return m_folder.ConsoleEntryPath(line); }
  qint64 ConsoleEntrySize(qint32 line) const override { return m_folder.ConsoleEntrySize(line); }
  bool ConsoleFileExists(const QString& path) const override {
    return m_folder.ConsoleFileExists(path);
  }
  bool ConsoleFolderExists(const QString& path) const override {
    return m_folder.ConsoleFolderExists(path);
  }

 private:
  const GameFolder& m_folder;
};

}  // namespace tolvar
