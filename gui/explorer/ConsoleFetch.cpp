// SPDX-License-Identifier: MIT
#include "gui/explorer/ConsoleFetch.h"

#include <QFileInfo>
#include <QVector>

#include <utility>

#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"

namespace tolvar::explorer {
namespace {

// A function-local static, so the cache lives for the whole run and is emptied only by
// ClearXbeTitles.
QVector<std::pair<QString, QString>>& TitleCache() {
  static QVector<std::pair<QString, QString>> cache;
  return cache;
}

}  // namespace

FetchOutcome FetchFiles(remote::FtpClient& ftp, remote::FtpSession& session,
                        const QVector<FetchItem>& items, const FetchHooks& hooks) {
  FetchOutcome outcome;
  bool yesToAll = false;
  bool noToAll = false;
  for (int i = 0; i < items.size(); ++i) {
    // The session's cancel flag is checked before each item, so a cancel takes effect between
    // files.
    if (session.cancelled) {
      outcome.stopped = true;
      break;
    }
    const FetchItem& item = items[i];
    if (hooks.starting)
      hooks.starting(i, int(items.size()));
    if (QFileInfo::exists(item.local)) {
      if (noToAll)
        continue;
      if (!yesToAll) {
        const int answer = hooks.askReplace ? hooks.askReplace(item.local, item.size, item.date)
                                            : ReplaceAction::kCancel;
        if (answer == ReplaceAction::kCancel) {
          outcome.stopped = true;
          break;
        }
        if (answer == ReplaceAction::kNo)
          continue;
        if (answer == ReplaceAction::kNoToAll) {
          noToAll = true;
          continue;
        }
        // Yes replaces this file and asks again at the next one; Yes to All stops the asking.
        yesToAll = answer == ReplaceAction::kYesToAll;
      }
    }
    ftp.SetTransferMode(1);
    session.busy = true;
    const bool ok = ftp.Fetch(item.remote, item.local);
    session.busy = false;
    if (!ok) {
      const int error = ftp.LastError();
      // A cancel or a lost connection is reported as cancelled, and any other failure by its
      // number and text. Either way the error is cleared and the run ends at this item.
      if (error == remote::FtpErrors::kCancelled || error == remote::FtpErrors::kNotConnected) {
        outcome.cancelled = true;
      } else {
        outcome.error = error;
        outcome.errorText = ftp.LastErrorText();
      }
      outcome.failedIndex = i;
      ftp.ClearError();
      break;
    }
    ++outcome.fetched;
    if (hooks.fetched)
      hooks.fetched(i);
  }
  return outcome;
}

QString XbeTitle(remote::FtpClient& ftp, quint16 dashboard, const QString& xbePath) {
  if (dashboard != remote::Dashboard::kAvalaunch)
    return QString();
  for (const auto& [path, title] : TitleCache()) {
    if (path.compare(xbePath, Qt::CaseInsensitive) == 0)
      return title;
  }
  QString reply;
  if (!ftp.Command(QStringLiteral("XBENAME ") + xbePath, &reply)) {
    ftp.ClearError();
    // A failed command caches nothing, so the title is asked for again the next time.
    return QString();
  }
  reply.remove(QLatin1String("\r\n"));
  static const QString kPrefix = QStringLiteral("200 Name of XBE is: ");
  if (!reply.startsWith(kPrefix))
    return QString();
  // For example, the reply "200 Name of XBE is: Dash" gives "Dash". A reply without that prefix
  // gives "" and is not cached.
  const QString title = reply.mid(kPrefix.size());
  TitleCache().append({xbePath, title});
  return title;
}

void ClearXbeTitles() {
  TitleCache().clear();
}

}  // namespace tolvar::explorer
