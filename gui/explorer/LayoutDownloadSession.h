// SPDX-License-Identifier: MIT
#pragma once
// The layout download without windows: the layout files of one console
// folder copied to a folder on this computer, all of them or only those it
// lacks, reported in the task line, the count and the log.
#include <QObject>
#include <QString>

#include <functional>

#include "gui/remote/ConsoleLogin.h"

namespace tolvar {
class ConnectionProfile;
class LogModel;
}  // namespace tolvar

namespace tolvar::remote {
class FtpClient;
}

namespace tolvar::explorer {

class LayoutDownloadSession : public QObject {
  Q_OBJECT
 public:
  LayoutDownloadSession(ConnectionProfile& profile, LogModel& log, QObject* parent = nullptr);
  ~LayoutDownloadSession() override;

  remote::FtpClient& Ftp() { return *m_ftp; }
  remote::FtpSession& Session() { return m_session; }
  bool Running() const { return m_running; }
  // Runs the connection update when the log-in fails; may be null.
  void SetUpdater(remote::ConnectionUpdater* updater) { m_updater = updater; }

  // Drive-letter form (F:\Layouts); "" when none is chosen.
  const QString& ConsoleFolder() const { return m_consoleFolder; }
  void SetConsoleFolder(const QString& folder);
  const QString& PcFolder() const { return m_pcFolder; }
  void SetPcFolder(const QString& folder);

  // The replace question for an existing local file: a ReplaceAction.
  using ReplaceQuestion =
      std::function<int(const QString& local, qint64 size, const QDateTime& date)>;
  // Runs one download to the end. False when it failed or was cancelled.
  bool Download(bool newOnly, const ReplaceQuestion& askReplace);

  // Counts of the last download.
  int Found() const { return m_found; }
  int Candidates() const { return m_candidates; }
  int Downloaded() const { return m_downloaded; }

 signals:
  // The task line (bold) and, for a failure, the detail below it.
  void taskChanged(const QString& task, const QString& detail);
  // "Layouts Found:" value.
  void countChanged(const QString& count);
  void progressChanged(int value, int maximum);
  void runningChanged(bool running);
  void foldersChanged();

 private:
  bool Run(bool newOnly, const ReplaceQuestion& askReplace);
  void Fail(const QString& message);

  ConnectionProfile& m_profile;
  LogModel& m_log;
  remote::FtpClient* m_ftp;
  remote::FtpSession m_session;
  QString m_consoleFolder;
  QString m_pcFolder;
  remote::ConnectionUpdater* m_updater = nullptr;
  bool m_running = false;
  int m_found = 0;
  int m_candidates = 0;
  int m_downloaded = 0;
};

}  // namespace tolvar::explorer
