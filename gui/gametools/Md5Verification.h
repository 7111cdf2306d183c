// SPDX-License-Identifier: MIT
#pragma once
// What the MD5 window does, without the window: digest the folder on this
// computer through the digest library (on a worker thread, cancellable), read
// the digest file back, log in to the console and ask it for the digest of
// each file, one MD5 command at a time, and log every mismatch.
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "gui/remote/ConsoleLogin.h"

class QTimer;

namespace tolvar {

class BackgroundStep;
class ConnectionProfile;
class LogModel;

// The outcome of a run.
namespace Md5Outcome {
constexpr int kNone = 0;
constexpr int kCancelled = 1;
constexpr int kDigestError = 2;
constexpr int kDigestFileError = 3;
constexpr int kFtpFailure = 4;
}  // namespace Md5Outcome

// The digest library's result as the window shows it: "MD5 DLL Error: [n]|..."
// or, for 6, "MD5 Cancelled|".
QString DigestErrorText(int result);

// Records of a digest file as (relative path, 32 upper-case hex digits).
// False, with no records and the message in error, when the file is
// unreadable, a record is cut short, or there is none.
bool ReadDigestFile(const QString& digestFile, std::vector<std::pair<QString, QString>>* records,
                    QString* error);

class Md5Verification : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLogoutDelayMs = 100;
  static constexpr int kUnloadDelayMs = 1000;

  // `libraryFolder` holds the digest library; the digest file is
  // `digestFile` (the temporary folder's "MD5_PC.bin").
  Md5Verification(ConnectionProfile& profile, LogModel& log, const QString& libraryFolder,
                  const QString& digestFile, QObject* parent = nullptr);
  ~Md5Verification() override;

  // Stores the folders and turns busy; Start follows once the window shows.
  void CompareFolders(const QString& folderPc, const QString& folderFtp);
  void Start();
  // The Cancel button: true when the window should close now.
  bool Cancel();
  // Closing the window: true when it may close now; otherwise it closes
  // itself (windowClosing) once the run has stopped.
  bool RequestClose();

  int MismatchCount() const { return m_mismatches; }
  // Files the console does not have (its MD5 command found no such file):
  // listed apart, after the comparison, and counted in the summary.
  const QStringList& OnlyOnThisComputer() const { return m_onlyHere; }
  // Files of the console folder this computer lacks, from the console's own
  // description of the tree (MAKE_FILE_TREE); listed and counted alike.
  const QStringList& OnlyOnXbox() const { return m_onlyThere; }
  int ErrorCode() const { return m_errorCode; }
  bool Busy() const { return m_busy; }
  const QString& Task() const { return m_task; }
  const QString& DigestFile() const { return m_digestFile; }

 signals:
  void taskChanged(const QString& task);
  void progressChanged(int value, int maximum);
  // A result: the part before the first "|" is the task line, the rest the detail.
  void resultShown(const QString& text);
  void closeButtonShown();
  void windowClosing();

 private:
  void OnDigestDone(int result, const QString& loadProblem);
  void CompareWithXbox();
  bool Login();
  void RequestNextDigest();
  void CheckReply(const QString& reply);
  void NoteMissingOnXbox();
  bool FindFilesOnlyOnXbox();
  void ShowSummary();
  void OnProgress(int operation, int status, const QString& text);
  void OnStateChanged(int state);
  void ShowResult(const QString& text);
  void SetTask(const QString& task);
  void LogoutLater();
  void EndRun();
  bool CancelRun(bool closing);

  ConnectionProfile& m_profile;
  LogModel& m_log;
  QString m_libraryFolder;
  QString m_digestFile;
  QString m_folderPc;
  QString m_folderFtp;
  remote::FtpClient* m_ftp;
  BackgroundStep* m_step;
  std::shared_ptr<std::atomic<bool>> m_digestCancel;

  std::vector<std::pair<QString, QString>> m_digests;
  int m_digestTotal = 0;
  int m_position = 0;  // files answered so far
  int m_mismatches = 0;
  QStringList m_onlyHere;
  QStringList m_onlyThere;
  quint16 m_pathFormat = 0;
  int m_errorCode = Md5Outcome::kNone;
  bool m_busy = false;
  bool m_cancelRequested = false;
  bool m_closeRequested = false;
  bool m_comparing = false;
  QString m_task;
};

}  // namespace tolvar
