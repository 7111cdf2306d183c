// SPDX-License-Identifier: MIT
#include "gui/download/FolderInfoSession.h"

#include "gui/remote/FolderInfo.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"

namespace tolvar::download {

// The FtpClient is a child of the session, so Qt deletes it along with the session.
FolderInfoSession::FolderInfoSession(ConnectionProfile& profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_ftp(new remote::FtpClient(this)) {}

bool FolderInfoSession::Connected() const {
  return m_ftp->State() != remote::FtpState::kDisconnected;
}

bool FolderInfoSession::Cancel() {
  // The flag is set even with no connection, so a log-in or fetch still under way ends without
  // emitting failed().
  m_session.cancelled = true;
  if (!Connected())
    return false;
  m_ftp->Close();
  return true;
}

void FolderInfoSession::Start(const QString& folder, const QString& contentFile) {
  QString message;
  if (!remote::ConsoleLogin(*m_ftp, m_profile, remote::LoginRules::kDownload, m_session, nullptr,
                            &message)) {
    // A log-in that fails with no message, or after Cancel, ends silently with neither signal.
    if (!message.isEmpty() && !m_session.cancelled)
      emit failed(message);
    return;
  }
  const bool ok = Run(folder, contentFile);
  // Logs out only if the connection survived, with a short timeout so a silent console cannot hold
  // up the end; completed() follows whatever the logout does.
  if (Connected()) {
    m_ftp->SetTimeout(1000);
    m_ftp->Logout();
  }
  if (ok)
    emit completed();
}

bool FolderInfoSession::Run(const QString& folder, const QString& contentFile) {
  const remote::FolderInfoFailure failure =
      remote::FetchContentFile(*m_ftp, m_session, folder, contentFile);
  // A non-zero number is a failure; FtpErrorText turns it and the detail into the message.
  if (failure.number != 0) {
    if (!m_session.cancelled)
      emit failed(remote::FtpErrorText(failure.number, failure.detail));
    return false;
  }
  m_complete = true;
  return true;
}

}  // namespace tolvar::download
