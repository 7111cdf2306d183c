// SPDX-License-Identifier: MIT
#pragma once
// Asks the console to describe a folder tree (MAKE_FILE_TREE) and fetches
// the description, the content file, to this computer; without the window.
#include <QObject>
#include <QString>

#include "gui/remote/ConsoleLogin.h"

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::remote {
class FtpClient;
}

namespace tolvar::download {

class FolderInfoSession : public QObject {
  Q_OBJECT
 public:
  FolderInfoSession(ConnectionProfile& profile, QObject* parent = nullptr);

  // Writes the content file of `folder` (F:\Games\Demo) to `contentFile`;
  // ends with completed() or failed(), or silently after Cancel.
  void Start(const QString& folder, const QString& contentFile);
  bool Cancel();
  bool Connected() const;
  bool Complete() const { return m_complete; }

 signals:
  void failed(const QString& message);
  void completed();

 private:
  bool Run(const QString& folder, const QString& contentFile);

  ConnectionProfile& m_profile;
  remote::FtpClient* m_ftp;
  remote::FtpSession m_session;
  bool m_complete = false;
};

}  // namespace tolvar::download
