// SPDX-License-Identifier: MIT
#pragma once
// The Xbox explorer's connection, without windows: the log-in under the
// explorer's rule, listing a tree node (the drives at the root, a folder's
// contents elsewhere), the drive facts and the file downloads. The window
// shows what it returns.
#include <QObject>
#include <QString>

#include "gui/explorer/ConsoleFetch.h"
#include "gui/explorer/ExplorerListing.h"
#include "gui/remote/ConsoleLogin.h"

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::remote {
class FtpClient;
}

namespace tolvar::explorer {

// What a tree node's listing gave.
struct NodeListing {
  bool ok = false;            // false: "Unable to retrieve directory listing"
  bool unrecognised = false;  // lines came back but none was understood
  bool root = false;          // drives, not folder contents
  QVector<RootDrive> drives;
  FolderContents contents;
};

class ExplorerSession : public QObject {
  Q_OBJECT
 public:
  ExplorerSession(ConnectionProfile& profile, bool folderMode, QObject* parent = nullptr);
  ~ExplorerSession() override;

  remote::FtpClient& Ftp() { return *m_ftp; }
  remote::FtpSession& Session() { return m_session; }
  const ConnectionProfile& Profile() const { return m_profile; }
  bool FolderMode() const { return m_folderMode; }
  bool Busy() const { return m_session.busy; }
  quint16 Dashboard() const { return m_session.dashboard; }
  bool Connected() const;

  // The log-in; false with the catalogued text in `message` (empty when the
  // window was closing).
  bool Login(QString* message);
  // Runs the connection update when the log-in fails; may be null.
  void SetUpdater(remote::ConnectionUpdater* updater) { m_updater = updater; }
  // Changes to `key` (an FTP path; "/" the root) and lists it. Under
  // Avalaunch the root listing also refreshes the drive facts.
  NodeListing ListNode(const QString& key);
  const DriveFacts& Facts() const { return m_facts; }

  QString FtpPath(const QString& drivePath) const;
  QString XbeTitle(const QString& xbePath);

  FetchOutcome Download(const QVector<FetchItem>& items, const FetchHooks& hooks);

 private:
  ConnectionProfile& m_profile;
  bool m_folderMode;
  remote::FtpClient* m_ftp;
  remote::FtpSession m_session;
  DriveFacts m_facts;
  remote::ConnectionUpdater* m_updater = nullptr;
};

}  // namespace tolvar::explorer
