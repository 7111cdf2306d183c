// SPDX-License-Identifier: MIT
#include "gui/explorer/LayoutDownloadSession.h"
#include "gui/core/Literal.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/LogModel.h"
#include "gui/explorer/ConsoleFetch.h"
#include "gui/explorer/ExplorerListing.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpFormat.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::explorer {
// The FtpClient is a Qt child of the session and is deleted with it.
LayoutDownloadSession::LayoutDownloadSession(ConnectionProfile& profile, LogModel& log,
                                             QObject* parent)
    : QObject(parent), m_profile(profile), m_log(log), m_ftp(new remote::FtpClient(this)) {}

LayoutDownloadSession::~LayoutDownloadSession() = default;

void LayoutDownloadSession::SetConsoleFolder(const QString& folder) {
  m_consoleFolder = folder;
  // Emitted on every set, even when the folder is unchanged.
  emit foldersChanged();
}

void LayoutDownloadSession::SetPcFolder(const QString& folder) {
  m_pcFolder = folder;
  emit foldersChanged();
}

bool LayoutDownloadSession::Download(bool newOnly, const ReplaceQuestion& askReplace) {
  // With no folder chosen or a run active, the call returns false without emitting anything.
  if (m_running || m_consoleFolder.isEmpty() || m_pcFolder.isEmpty())
    return false;
  m_running = true;
  // Cleared so a cancel from an earlier run cannot stop this one.
  m_session.cancelled = false;
  emit runningChanged(true);
  const bool ok = Run(newOnly, askReplace);
  // The connection is closed after every run, whatever its outcome, so each Download logs in
  // again.
  if (m_ftp->State() != remote::FtpState::kDisconnected) {
    m_ftp->Logout();
    m_ftp->ClearError();
  }
  // Running is cleared only after the log-out, so the window's buttons come back once the
  // connection is closed.
  m_running = false;
  emit runningChanged(false);
  return ok;
}

void LayoutDownloadSession::Fail(const QString& message) {
  // Only the task part of the message goes to the log. The detail appears just in the window.
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  emit taskChanged(parts.task, parts.detail);
  m_log.Comment(parts.task, kIconError, CommentStyle().Bold());
}

bool LayoutDownloadSession::Run(bool newOnly, const ReplaceQuestion& askReplace) {
  // The counts are reset first, so the getters describe this run even when it stops early.
  m_found = m_candidates = m_downloaded = 0;
  emit taskChanged(L("Checking For Layouts..."), QString());
  emit countChanged(QString());
  emit progressChanged(0, 1);
  m_log.Comment(L("Checking for layouts..."), kIconSearch);

  QString message;
  m_session.busy = true;
  const bool loggedIn = remote::ConsoleLogin(*m_ftp, m_profile, remote::LoginRules::kLayoutDownload,
                                             m_session, m_updater, &message);
  m_session.busy = false;
  if (!loggedIn) {
    // An empty message means the log-in was given up without an error, so the run shows Cancelled
    // and writes nothing to the log.
    if (message.isEmpty())
      emit taskChanged(L("Cancelled"), QString());
    else
      Fail(message);
    return false;
  }
  const QString ftpFolder = remote::ToFtpPath(m_consoleFolder, m_session.pathFormat);
  m_session.busy = true;
  const bool changed = m_ftp->SetCurrentFolder(ftpFolder);
  // changed is kept apart from the listing result, so the failure text tells a missing folder from
  // a failed listing.
  const bool listed = changed && m_ftp->List();
  m_session.busy = false;
  if (!listed) {
    m_ftp->ClearError();
    // After a cancel, no failure is reported.
    if (!m_session.cancelled) {
      Fail(remote::FtpErrorText(
          changed ? remote::FtpFailure::kListingFailed : remote::FtpFailure::kDirectoryNotFound,
          L("||") + m_consoleFolder));
    }
    return false;
  }
  const remote::FtpListing& listing = m_ftp->Listing();
  // Unlike the explorer, an unrecognised format fails here even with no raw text.
  if (listing.format == remote::FtpListing::kUnrecognised) {
    Fail(
        remote::FtpErrorText(remote::FtpFailure::kListingFormatUnknown, L("||") + m_consoleFolder));
    return false;
  }

  const remote::ListingClock clock = remote::SystemListingClock();
  // A relative download folder resolves against the current directory.
  const QString localFolder = QDir(m_pcFolder).absolutePath();
  QVector<FetchItem> items;
  for (const remote::FtpListingEntry& entry : listing.entries) {
    // The suffix test ignores case, so "MENU.LYT" counts as a layout.
    if (!entry.name.endsWith(L(".lyt"), Qt::CaseInsensitive))
      continue;
    // m_found counts every layout name, including refused ones and ones skipped as already
    // present.
    ++m_found;
    // A name the console chose must never step out of the chosen folder.
    const QString remotePath = remote::ConsoleChildPath(ftpFolder, entry.name);
    // A name with a problem, or one whose child path comes back empty, is logged as an error row.
    // The rest of the folder still downloads.
    if (!entry.nameProblem.isEmpty() || remotePath.isEmpty()) {
      m_log.Comment(RefusedEntryText({VisibleName(entry.name), entry.nameProblem, false}),
                    kIconError);
      continue;
    }
    const QString localPath = QDir(localFolder).filePath(entry.name);
    // With newOnly, an existing local file of the same name is skipped before any transfer.
    if (newOnly && QFileInfo::exists(localPath))
      continue;
    items.append({remotePath, localPath, entry.name, entry.size,
                  remote::FormatListingDate(entry.date, m_session.dashboard, clock).value});
  }
  m_candidates = int(items.size());
  // For example, 12 layouts with 3 missing locally show "12  (3 New)" with newOnly, and "12"
  // without it.
  emit countChanged(newOnly ? QString::number(m_found) + L("  (") + QString::number(m_candidates) +
                                  L(" New)")
                            : QString::number(m_found));
  if (items.isEmpty()) {
    // A run with nothing to fetch still succeeds. The text tells whether layouts existed but none
    // were new.
    const QString text = m_found > 0 ? L("No New Layouts Found") : L("No Layouts Found");
    emit taskChanged(text, QString());
    m_log.Comment(m_found > 0 ? L("No new layouts found") : L("No layouts found"),
                  kIconInformation);
    return true;
  }
  m_log.Comment(QString::number(m_candidates) + L(" layouts found"), kIconInformation);
  emit progressChanged(0, m_candidates);

  FetchHooks hooks;
  hooks.askReplace = askReplace;
  // starting moves the bar to the number already done, and fetched moves it one further. For
  // example, with 4 candidates the third finished file shows 3 of 4.
  hooks.starting = [this](int index, int) { emit progressChanged(index, m_candidates); };
  hooks.fetched = [this, &items](int index) {
    // The heading is written on the first fetched file only. m_downloaded counts files actually
    // fetched, not ones kept after the replace question.
    if (m_downloaded++ == 0)
      m_log.Comment(L("Downloading layouts..."), kIconLayoutFile, CommentStyle().Bold());
    m_log.Comment(items[index].name, kIconTreeBranch);
    emit progressChanged(index + 1, m_candidates);
  };
  const FetchOutcome outcome = FetchFiles(*m_ftp, m_session, items, hooks);
  // An error is reported before any cancel or stop, and names the file at failedIndex.
  if (outcome.error != 0) {
    Fail(remote::FtpErrorTextWithCause(outcome.error, outcome.errorText) +
         L("||Error downloading file:|") + items[outcome.failedIndex].name);
    return false;
  }
  // Both a cancel and a stop end the run as Cancelled and return false.
  if (outcome.cancelled || outcome.stopped) {
    emit taskChanged(L("Cancelled"), QString());
    m_log.Comment(L("Cancelled"), kIconCancelled);
    return false;
  }
  // Also when every file was kept (No, No to All): the run has a result.
  const QString text = L("Downloaded ") + QString::number(m_downloaded) + L(" layout") +
                       (m_downloaded == 1 ? QString() : L("s"));
  // For example, one file gives "Downloaded 1 layout" and three give "Downloaded 3 layouts".
  emit taskChanged(text, QString());
  m_log.Comment(text, kIconInformation);
  return true;
}

}  // namespace tolvar::explorer
