#include "gui/download/FolderInfoSession.h"

#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::download {

FolderInfoSession::FolderInfoSession(ConnectionProfile& profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_ftp(new remote::FtpClient(this)) {}

bool FolderInfoSession::Connected() const {
  return m_ftp->State() != remote::FtpState::kDisconnected;
}

bool FolderInfoSession::Cancel() {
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
    if (!message.isEmpty() && !m_session.cancelled)
      emit failed(message);
    return;
  }
  const bool ok = Run(folder, contentFile);
  if (Connected()) {
    m_ftp->SetTimeout(1000);
    m_ftp->Logout();
  }
  if (ok)
    emit completed();
}

bool FolderInfoSession::Run(const QString& folder, const QString& contentFile) {
  QString base = folder;
  if (base.endsWith(QLatin1Char('\\')))
    base.chop(1);
  auto fail = [this](int number, const QString& detail) {
    if (!m_session.cancelled)
      emit failed(remote::FtpErrorText(number, detail));
    return false;
  };
  if (!m_ftp->SetCurrentFolder(remote::ToFtpPath(base, m_session.pathFormat)))
    return fail(remote::FtpFailure::kDirectoryNotFound, QStringLiteral("||") + base);
  m_ftp->SetTimeout(30000);
  if (!m_ftp->Command(QStringLiteral("MAKE_FILE_TREE ") + base))
    return fail(remote::FtpFailure::kDirectoryTreeError, m_ftp->LastErrorText());
  m_ftp->SetTimeout(5000);
  m_ftp->SetTransferMode(1);
  if (!m_ftp->Fetch(remote::ToFtpPath(QStringLiteral("Z:\\content.txt"), m_session.pathFormat),
                    contentFile))
    return fail(remote::FtpFailure::kRetrieveError, m_ftp->LastErrorText());
  m_complete = true;
  return true;
}

}  // namespace tolvar::download
