// SPDX-License-Identifier: MIT
#include "gui/gamelist/ConsoleFolderInfo.h"

#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/FolderInfo.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"

namespace tolvar::gamelist {

namespace {
// Bounds only the log-out; it is set just before Logout, after the fetch has ended.
constexpr int kLogoutTimeout = 1000;
}  // namespace

bool FetchFolderInfo(remote::FtpClient& ftp, ConnectionProfile& profile,
                     remote::FtpSession& session, const QString& folder, const QString& contentFile,
                     QString* message) {
  // Cleared first, so a successful fetch returns with an empty message.
  message->clear();
  if (!remote::ConsoleLogin(ftp, profile, remote::LoginRules::kDownload, session, nullptr,
                            message)) {
    return false;
  }
  session.busy = true;
  const remote::FolderInfoFailure failure =
      remote::FetchContentFile(ftp, session, folder, contentFile);
  // A cancelled session keeps the message empty, so the caller shows nothing.
  if (failure.number != 0 && !session.cancelled)
    *message = remote::FtpErrorText(failure.number, failure.detail);
  // The log-out runs on failure too, whenever the client is still connected.
  if (ftp.State() != remote::FtpState::kDisconnected) {
    ftp.SetTimeout(kLogoutTimeout);
    ftp.Logout();
  }
  ftp.ClearError();
  // Cleared only after the log-out, so the closing rule waits for the whole exchange.
  session.busy = false;
  return failure.number == 0;
}

}  // namespace tolvar::gamelist
