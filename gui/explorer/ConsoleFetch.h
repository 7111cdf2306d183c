// SPDX-License-Identifier: MIT
#pragma once
// Fetching a list of console files to this computer, one after the other,
// with the replace question for files that exist: the single-file downloads
// of the Xbox explorer and the layout download share it. Also the title of
// an XBE as Avalaunch reports it, cached for the whole run.
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace tolvar::remote {
class FtpClient;
struct FtpSession;
}  // namespace tolvar::remote

namespace tolvar::explorer {

// Answers of the replace question, as its window reports them.
namespace ReplaceAction {
constexpr int kCancel = 0;
constexpr int kYes = 1;
constexpr int kYesToAll = 2;
constexpr int kNo = 3;
constexpr int kNoToAll = 4;
}  // namespace ReplaceAction

struct FetchItem {
  QString remote;  // FTP path
  QString local;   // path on this computer
  QString name;    // as shown
  qint64 size = 0;
  QDateTime date;  // from the listing; invalid when unknown
};

struct FetchHooks {
  // The replace question for an existing `local`: a ReplaceAction.
  std::function<int(const QString& local, qint64 size, const QDateTime& date)> askReplace;
  // Before item `index` (0-based) of `count` is fetched.
  std::function<void(int index, int count)> starting;
  // Item `index` has been fetched.
  std::function<void(int index)> fetched;
};

struct FetchOutcome {
  int fetched = 0;
  bool stopped = false;    // Cancel in the replace question, or the window closing
  bool cancelled = false;  // the transfer was cancelled or the connection lost
  int error = 0;           // another failure: its number and description
  QString errorText;
  int failedIndex = -1;
};

FetchOutcome FetchFiles(remote::FtpClient& ftp, remote::FtpSession& session,
                        const QVector<FetchItem>& items, const FetchHooks& hooks);

// The title Avalaunch reports for the XBE at `xbePath` (drive-letter form);
// "" under other dashboards and when the command fails. Each XBE is asked
// once per run, letter case ignored.
QString XbeTitle(remote::FtpClient& ftp, quint16 dashboard, const QString& xbePath);
// Forgets every title (start-up).
void ClearXbeTitles();

}  // namespace tolvar::explorer
