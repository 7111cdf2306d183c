// SPDX-License-Identifier: MIT
#pragma once
// Starting an XBE on the console and switching it off, over one FTP object:
// the checks before and after logging in, and each dashboard's command.
#include <QString>

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::remote {
class ConnectionUpdater;
class FtpClient;
struct FtpSession;
}  // namespace tolvar::remote

namespace tolvar {

struct LaunchOutcome {
  bool launched = false;
  // The text to show ("|"-separated, the title first); empty when there is
  // none (a launch that succeeded, or a cancelled one).
  QString message;
  // What the console answered to the launch command.
  QString reply;
};

// A drive-letter path of a file with the ".xbe" extension (any case) that
// can go on a command line.
bool IsLaunchableXbe(const QString& path);
// The file name of a drive-letter path.
QString XbeFileName(const QString& path);

// Logs in (launch rule), finds the XBE in its folder's listing and sends
// the dashboard's launch command; the connection is closed afterwards.
// A path that is not an XBE is refused before connecting.
LaunchOutcome LaunchXbe(remote::FtpClient& ftp, ConnectionProfile& profile,
                        remote::FtpSession& session, remote::ConnectionUpdater* updater,
                        const QString& path, const QString& title);

// Logs in and sends SHUTDOWN to Avalaunch and UnleashX; the message to
// show, empty when it was sent (or the window was cancelled).
QString ShutdownXbox(remote::FtpClient& ftp, ConnectionProfile& profile,
                     remote::FtpSession& session, remote::ConnectionUpdater* updater);

}  // namespace tolvar
