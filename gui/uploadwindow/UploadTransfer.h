// SPDX-License-Identifier: MIT
#pragma once
// One upload as the progress window shows it, without the window: its own
// log-in, the UploadSession, the figures (files and bytes left, speed,
// time), Stop, and the outcome in the log with every file that arrived
// whole.
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

#include "gui/download/TransferFeed.h"
#include "gui/upload/UploadSession.h"

namespace tolvar {
class ConnectionProfile;
class LogModel;
}  // namespace tolvar
namespace tolvar::explorer {
class ExplorerSession;
}
namespace tolvar::remote {
class ConnectionUpdater;
}

namespace tolvar::uploadwindow {

class UploadTransfer : public download::TransferFeed {
  Q_OBJECT
 public:
  // `source` must outlive the transfer; `target` is in drive-letter form
  // (F:\Games\Demo); `updater` may be null.
  UploadTransfer(ConnectionProfile& profile, LogModel& log, const upload::UploadSource& source,
                 const QString& target, upload::TargetMode mode, remote::ConnectionUpdater* updater,
                 QObject* parent = nullptr);
  ~UploadTransfer() override;

  void Start() override;
  bool Cancel() override;
  bool Connected() const override;
  bool Complete() const override { return m_complete; }
  const download::DownloadFigures& Figures() const override { return m_figures; }

  // Ended, whichever way.
  bool Ended() const { return m_ended; }
  bool Stopped() const { return m_stopped; }
  const QString& Message() const { return m_message; }
  // Item paths that arrived whole under their real names.
  QStringList Arrived() const;

 signals:
  void ended();

 private:
  void Begin();
  void OnProgress(const QString& file, int filesLeft, qint64 bytesLeft, qint64 bytesPerSecond);
  void OnFinished(bool ok, const QString& message);
  void UpdateFigures(bool final);
  // Temporary files the session could not delete (its connection gone) are
  // deleted over a new one; the log line saying how that went, or "".
  QString DeleteLeftover();
  void LogOutcome(bool ok, const QStringList& lines);
  void LogOut();

  ConnectionProfile& m_profile;
  LogModel& m_log;
  const upload::UploadSource& m_source;
  QString m_target;
  upload::TargetMode m_mode;
  remote::ConnectionUpdater* m_updater;
  std::unique_ptr<explorer::ExplorerSession> m_connection;
  std::unique_ptr<upload::UploadSession> m_session;

  QElapsedTimer m_clock;
  int m_filesLeft = 0;
  qint64 m_bytesLeft = 0;
  qint64 m_speed = 0;
  download::DownloadFigures m_figures;
  QString m_message;
  bool m_started = false;
  bool m_complete = false;
  bool m_stopped = false;
  bool m_ended = false;
};

}  // namespace tolvar::uploadwindow
