// SPDX-License-Identifier: MIT
#pragma once
// The main window's GameFolder as the layout tools see it.
#include "gui/core/GameFolder.h"
#include "gui/layout/GameFolderView.h"

namespace tolvar {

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
  qint32 TotalCountFTP() const override { return m_folder.TotalCountFTP(); }
  QString GetTypeFTP(qint32 line) const override { return m_folder.GetTypeFTP(line); }
  QString GetFileFTP(qint32 line) const override { return m_folder.GetFileFTP(line); }
  qint64 GetSizeFTP(qint32 line) const override { return m_folder.GetSizeFTP(line); }
  bool FileExistsFTP(const QString& path) const override { return m_folder.FileExistsFTP(path); }
  bool FolderExistsFTP(const QString& path) const override {
    return m_folder.FolderExistsFTP(path);
  }

 private:
  const GameFolder& m_folder;
};

}  // namespace tolvar
