// SPDX-License-Identifier: MIT
#pragma once
// Sends an UploadSource to a folder on the console over a logged-in
// FtpClient, without a window: the target folder and every subfolder are
// made (MKD), then each file is stored under a temporary name in its folder
// and given its real name (RNFR/RNTO) only once the server has confirmed the
// whole file. A stopped or failed upload deletes the temporary file, so no
// file ever stands under its real name with part of its bytes.
//
// Every call is held to the client's Timeout and kDeadlineFactor (a client
// without a Timeout gets kDefaultTimeout for the session): a server that
// stops reading ends the upload with a message saying so.
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "gui/upload/UploadSource.h"

namespace tolvar::remote {
class FtpClient;
}

namespace tolvar::upload {

enum class TargetMode {
  kNew,      // the target folder must not exist yet: MKD must succeed
  kMerge,    // an existing target stays; a file of the same name is replaced
  kReplace,  // the existing target's content is deleted first
};

class UploadSession : public QObject {
  Q_OBJECT

 public:
  // Milliseconds each call may wait when the client has no Timeout of its
  // own; the download's stall time.
  static constexpr int kDefaultTimeout = 20000;

  // `targetFolder` is the console folder in the server's path form
  // ("/F/Games/Demo"); `ftp` must be logged in, and it and `source` must
  // outlive the session. The session may change the client's current
  // folder (to learn what an existing target holds).
  UploadSession(remote::FtpClient& ftp, const UploadSource& source, const QString& targetFolder,
                TargetMode mode, QObject* parent = nullptr);
  // A running session deleted (from any of its signals too) aborts its
  // transfer at once and sends nothing more; Stop first to have the
  // temporary file deleted.
  ~UploadSession() override;
  UploadSession(const UploadSession&) = delete;
  UploadSession& operator=(const UploadSession&) = delete;

  // Begins the upload once control returns to the event loop; Finished
  // follows exactly once.
  void Start();
  // Ends the upload at once: the running transfer is aborted, its temporary
  // file deleted, and Finished(false, ...) follows.
  void Stop();

  bool Running() const { return m_running; }
  bool Stopped() const { return m_stopped; }
  // Files (item paths) that arrived whole under their real names, in order.
  const QStringList& Arrived() const { return m_arrived; }
  // Log lines beyond the final message: what could not be cleaned up.
  const QStringList& Notes() const { return m_notes; }
  // Console paths of temporary files that could not be deleted (the
  // connection was lost, or the server refused), for a later clean-up.
  const QStringList& LeftOver() const { return m_leftOver; }
  // The temporary name a file is stored under (a FATX-legal name of 16
  // characters), unique to this session and item.
  QString TemporaryName(int index) const;

 signals:
  // `file` is the item path being sent; the counts include it.
  void Progress(const QString& file, int filesLeft, qint64 bytesLeft, qint64 bytesPerSecond);
  // ok: every item arrived. Otherwise `message` names the file and the cause.
  void Finished(bool ok, const QString& message);

 private:
  void Run();
  bool Send();
  // MKD; with `mayExist` a folder that is already there is fine (and in
  // merge mode its files are noted, to be replaced).
  bool MakeFolder(const QString& folder, bool mayExist);
  bool NoteExisting(const QString& folder);
  bool ClearFolder(const QString& folder, int depth);
  bool SendFile(int index);
  QString StoreFailure(const UploadReader& reader) const;
  // Best effort; `mayExist` false: a refused DELE means there was no file.
  void DeleteTemporary(const QString& path, bool mayExist);
  void OnStoreProgress(int operation, int status, const QString& text, qint64 count, qint64 total);
  void EmitProgress();
  QString RemotePath(const QString& itemPath) const;
  void End(bool ok, const QString& message);

  remote::FtpClient& m_ftp;
  const UploadSource& m_source;
  QString m_target;
  TargetMode m_mode;
  quint32 m_tag;  // makes the temporary names of this session its own
  int m_savedTimeout = 0;

  bool m_running = false;
  bool m_stopped = false;
  bool m_ended = false;
  bool m_storing = false;  // a Store of the client is running
  QString m_failure;
  // Files of merged folders: remote path case-folded -> as listed.
  QHash<QString, QString> m_existing;
  QStringList m_arrived;
  QStringList m_notes;
  QStringList m_leftOver;

  QString m_file;  // item path being sent
  int m_filesLeft = 0;
  qint64 m_bytesLeft = 0;
  qint64 m_fileSent = 0;
  QElapsedTimer m_clock;
  qint64 m_sampleBytes = 0;
  qint64 m_sampleStart = 0;
  qint64 m_speed = 0;

  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tolvar::upload
