#include "gui/gamelist/ConsoleFolderInfo.h"

#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::gamelist {

namespace {
constexpr int kStepTimeout = 5000;
// The console walks the whole tree before it answers.
constexpr int kTreeTimeout = 30000;
constexpr int kLogoutTimeout = 1000;
}  // namespace

bool FetchFolderInfo(remote::FtpClient& ftp, ConnectionProfile& profile,
                     remote::FtpSession& session, const QString& folder, const QString& contentFile,
                     QString* message) {
  message->clear();
  if (!remote::ConsoleLogin(ftp, profile, remote::LoginRules::kDownload, session, nullptr,
                            message)) {
    return false;
  }
  session.busy = true;
  QString f = folder.trimmed();
  if (f.endsWith(QLatin1Char('\\')))
    f.chop(1);
  int failure = 0;
  QString detail;
  if (!ftp.SetCurrentFolder(remote::ToFtpPath(f, session.pathFormat))) {
    failure = remote::FtpFailure::kDirectoryNotFound;
    detail = QStringLiteral("||") + f;
  } else {
    ftp.SetTimeout(kTreeTimeout);
    if (!ftp.Command(QStringLiteral("MAKE_FILE_TREE ") + f)) {
      failure = remote::FtpFailure::kDirectoryTreeError;
      detail = QStringLiteral("||") + ftp.LastErrorText();
    } else {
      ftp.SetTimeout(kStepTimeout);
      ftp.SetTransferMode(1);
      if (!ftp.Fetch(remote::ToFtpPath(QStringLiteral("Z:\\content.txt"), session.pathFormat),
                     contentFile)) {
        failure = remote::FtpFailure::kRetrieveError;
        detail = QStringLiteral("||") + ftp.LastErrorText();
      }
    }
  }
  if (failure != 0 && !session.cancelled)
    *message = remote::FtpErrorText(failure, detail);
  if (ftp.State() != remote::FtpState::kDisconnected) {
    ftp.SetTimeout(kLogoutTimeout);
    ftp.Logout();
  }
  ftp.ClearError();
  session.busy = false;
  return failure == 0;
}

}  // namespace tolvar::gamelist
