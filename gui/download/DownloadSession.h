// SPDX-License-Identifier: MIT
#pragma once
// Copies a console game folder to this computer, without the window: the
// entry list (content file or layout), the log-in, then one Fetch per file
// (normal mode) or the whole list over one TCP stream (boost mode, Avalaunch
// only), the figures every tick, the stall rule, cancel and the results in
// the log.
//
// Files land under the PC folder only: entries are checked before the
// log-in, folders that resolve elsewhere (a link) are refused, a link in the
// place of a file is replaced rather than written through, and each file gets
// its final name only once it is complete.
//
// Both modes write through one StreamWriter, off the window thread; when the
// disk falls behind, the session stops reading the network (the FTP data
// connection or the boost stream) until the writer has room again.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "gui/download/EntryList.h"
#include "gui/remote/ConsoleLogin.h"

class QTimer;

namespace tolvar {
class ConnectionProfile;
class LogModel;
}  // namespace tolvar

namespace tolvar::remote {
class FtpClient;
class TcpClient;
}  // namespace tolvar::remote

namespace tolvar::download {

class StreamWriter;

struct DownloadJob {
  QString folderFtp;  // console folder, drive-letter form (F:\Games\Demo)
  QString folderPc;   // the new folder on this computer
  bool layoutOnly = false;
  QString contentFile;        // unless layoutOnly
  QStringList layoutEntries;  // layoutOnly: the list the main window made
};

struct DownloadFigures {
  int progressValue = 0;
  int progressMax = 100;
  QString filesRemaining;
  QString sizeRemaining;
  QString totalSize;
  QString currentSpeed;
  QString averageSpeed;
  QString timeRemaining;
  QString timeElapsed;
};

class DownloadSession : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 2000;
  static constexpr int kStallTicks = 10;

  DownloadSession(ConnectionProfile& profile, LogModel& log, QObject* parent = nullptr);
  ~DownloadSession() override;

  // Tests shorten the speed tick (and with it the stall time).
  void SetTickInterval(int milliseconds) { m_tickMs = milliseconds; }
  // Tests: a queue that fills soon and a disk that writes slowly.
  void SetWriterLimits(qint64 maxQueuedBytes, std::function<void()> beforeWrite) {
    m_writerQueueBytes = maxQueuedBytes;
    m_beforeWrite = std::move(beforeWrite);
  }
  // Null until the transfer starts.
  const StreamWriter* Writer() const { return m_writer.get(); }

  // The whole download; ends with completed() or failed(), or stays silent
  // after Cancel.
  void Start(const DownloadJob& job);
  // Drops the connections; true when there was one to drop.
  bool Cancel();

  bool Connected() const;
  bool Complete() const { return m_complete; }
  bool Cancelled() const { return m_cancelled; }
  bool BoostMode() const { return m_boost; }
  const QString& Task() const { return m_task; }
  const DownloadFigures& Figures() const { return m_figures; }
  const EntryList& Entries() const { return m_list; }

 signals:
  void taskChanged(const QString& task);
  void figuresChanged();
  // The profile name (spaces kept together) and what the server said of itself.
  void connectionShown(const QString& label, const QString& tip);
  void failed(const QString& message);
  void completed();

 private:
  bool BuildList(const DownloadJob& job);
  bool LogIn();
  void StartNormal();
  void StartBoost();
  void BoostFailed(const QString& detail);
  void BeginTransfer(const QString& task);
  // Advances to the next file that waits for data; past the end, finishes.
  void Walk();
  bool OpenFolder(const QString& folder);
  bool TakeFetchedBytes(const QByteArray& bytes);
  void OnWriterRoom();
  void FailWrite();
  void OnFetchProgress(int operation, int status, const QString& text, qint64 count);
  void OnStreamData();
  void OnStreamClosed();
  void EndStream();
  bool Place(const QByteArray& block);
  void DiscardFileInHand();
  void FinishWhenStreamEnds();
  void Finish();
  void Tick();
  void UpdateFigures(bool final);
  // "<n> of <total> bytes", the total being the list's.
  QString BytesOfTotal(qint64 bytes) const;
  void SetTask(const QString& task);
  void Fail(const QString& message);
  void FailLocal(const QString& what, const QString& path);
  void DropConnections();
  void LogOutLater();

  ConnectionProfile& m_profile;
  LogModel& m_log;
  remote::FtpClient* m_ftp;
  remote::TcpClient* m_tcp;
  QTimer* m_tick;
  int m_tickMs = kTickMs;
  remote::FtpSession m_session;

  QString m_ftpBase;
  QString m_pcBase;
  QString m_pcBaseCanonical;
  EntryList m_list;
  qint64 m_remaining = 0;
  qint64 m_downloaded = 0;
  int m_index = 0;  // 1-based; 0 before the first entry
  QString m_pcFolder;
  QString m_ftpFolder;  // without a trailing "/"
  QString m_fileName;
  qint64 m_fileSize = 0;
  qint64 m_written = 0;
  qint64 m_lastCount = 0;
  class FetchTarget;
  std::unique_ptr<FetchTarget> m_fetchTarget;
  std::unique_ptr<StreamWriter> m_writer;
  qint64 m_writerQueueBytes;
  std::function<void()> m_beforeWrite;
  bool m_fileOpen = false;
  QByteArray m_buffer;

  QElapsedTimer m_clock;
  qint64 m_sampleBytes = 0;
  double m_sampleSeconds = 0;
  int m_stall = 0;
  qint64 m_stallBytes = -1;

  QString m_task;
  DownloadFigures m_figures;
  bool m_boost = false;
  bool m_transferring = false;
  bool m_walkEnded = false;
  bool m_waitingForStreamEnd = false;
  bool m_streamClosed = false;
  bool m_waitingForRoom = false;  // boost bytes wait in the socket for the writer
  bool m_finishing = false;       // every byte came; the writer finishes
  bool m_complete = false;
  bool m_cancelled = false;
  bool m_failed = false;
};

// Figures as the window shows them.
QString MegabytesText(qint64 bytes);
QString MinutesSecondsText(qint64 seconds);

}  // namespace tolvar::download
