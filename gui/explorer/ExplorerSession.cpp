// SPDX-License-Identifier: MIT
#include "gui/explorer/ExplorerSession.h"

#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::explorer {

// The FtpClient is a Qt child of the session, so it is deleted with it. The profile is held by
// reference, so it must outlive the session.
ExplorerSession::ExplorerSession(ConnectionProfile& profile, bool folderMode, QObject* parent)
    : QObject(parent),
      m_profile(profile),
      m_folderMode(folderMode),
      m_ftp(new remote::FtpClient(this)) {}

ExplorerSession::~ExplorerSession() = default;

bool ExplorerSession::Connected() const {
  // Any client state other than kDisconnected counts as connected.
  return m_ftp->State() != remote::FtpState::kDisconnected;
}

bool ExplorerSession::Login(QString* message) {
  // busy is raised only around the blocking call, so Busy() reads true while the log-in talks to
  // the console.
  m_session.busy = true;
  const bool ok = remote::ConsoleLogin(*m_ftp, m_profile, remote::LoginRules::kExplorer, m_session,
                                       m_updater, message);
  m_session.busy = false;
  return ok;
}

NodeListing ExplorerSession::ListNode(const QString& key) {
  NodeListing result;
  m_session.busy = true;
  // The && skips the listing when the folder change fails, and both steps count as one failure.
  const bool listed = m_ftp->SetCurrentFolder(key) && m_ftp->List();
  m_session.busy = false;
  if (!listed) {
    // The client's error is cleared and the empty result goes back with ok false.
    m_ftp->ClearError();
    return result;
  }
  const remote::FtpListing& listing = m_ftp->Listing();
  result.ok = true;
  // Only the exact key "/" is the root. Drives come from the raw text, and DrivesFromRootListing
  // decides whether m_facts is written.
  if (key == QLatin1String("/")) {
    result.root = true;
    result.drives = DrivesFromRootListing(
        listing.raw, m_session.dashboard == remote::Dashboard::kAvalaunch, m_folderMode, &m_facts);
    return result;
  }
  if (listing.format == remote::FtpListing::kUnrecognised) {
    // An unrecognised format with no raw text is an empty folder, so ok stays true with no
    // contents. With text it is a failed listing flagged as unrecognised.
    result.unrecognised = !listing.raw.isEmpty();
    result.ok = !result.unrecognised;
    return result;
  }
  result.contents = SplitListing(listing);
  return result;
}

QString ExplorerSession::FtpPath(const QString& drivePath) const {
  return remote::ToFtpPath(drivePath, m_session.pathFormat);
}

QString ExplorerSession::XbeTitle(const QString& xbePath) {
  m_session.busy = true;
  const QString title = explorer::XbeTitle(*m_ftp, m_session.dashboard, xbePath);
  m_session.busy = false;
  return title;
}

FetchOutcome ExplorerSession::Download(const QVector<FetchItem>& items, const FetchHooks& hooks) {
  return FetchFiles(*m_ftp, m_session, items, hooks);
}

}  // namespace tolvar::explorer
