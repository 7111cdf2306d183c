// SPDX-License-Identifier: MIT
#include "gui/console/LaunchTask.h"

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar {
namespace {

using namespace remote;

// The verb that prefixes the path, and the reply prefix that counts as success.
struct LaunchCommand {
  QString verb;
  QString success;
  bool raw;  // sent as text, its reply read as it comes
};

// Avalaunch and UnleashX have their own verbs answered with 200; every other dashboard gets
// EXECUTE, sent raw, with 221 as success.
LaunchCommand CommandFor(quint16 dashboard) {
  switch (dashboard) {
    case Dashboard::kAvalaunch:
      return {QStringLiteral("LAUNCH "), QStringLiteral("200"), false};
    case Dashboard::kUnleashX:
      return {QStringLiteral("EXEC "), QStringLiteral("200"), false};
    default:
      return {QStringLiteral("EXECUTE "), QStringLiteral("221"), true};
  }
}

LaunchOutcome Failed(FtpClient& ftp, const QString& message) {
  // The error is cleared before closing; the outcome carries no reply.
  ftp.ClearError();
  ftp.Close();
  return {false, message, QString()};
}

}  // namespace

bool IsLaunchableXbe(const QString& path) {
  // The backslash requirement means the path has a folder: "E:\Games\default.xbe" passes, a bare
  // "default.xbe" does not.
  return path.endsWith(QStringLiteral(".xbe"), Qt::CaseInsensitive) &&
         !HoldsControlCharacter(path) && path.contains(QLatin1Char('\\'));
}

QString XbeFileName(const QString& path) {
  // With no backslash, lastIndexOf gives -1, so the whole string is returned.
  return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

LaunchOutcome LaunchXbe(FtpClient& ftp, ConnectionProfile& profile, FtpSession& session,
                        ConnectionUpdater* updater, const QString& path, const QString& title) {
  QString xbe = path;
  // A trailing backslash is dropped first: "E:\A\x.xbe\" is checked as "E:\A\x.xbe".
  if (xbe.endsWith(QLatin1Char('\\')))
    xbe.chop(1);
  // Refused before ConsoleLogin, so a bad path never opens a connection.
  if (!IsLaunchableXbe(xbe)) {
    return {false,
            QStringLiteral("Invalid XBE File|Unable to execute the current file.||") + title +
                QLatin1Char('|'),
            QString()};
  }
  QString message;
  if (!ConsoleLogin(ftp, profile, LoginRules::kLaunch, session, updater, &message))
    return {false, message, QString()};

  // The folder keeps its trailing backslash: "E:\A\x.xbe" gives folder "E:\A\" and name "x.xbe".
  const QString folder = xbe.left(xbe.lastIndexOf(QLatin1Char('\\')) + 1);
  const QString name = XbeFileName(xbe);
  if (!ftp.SetCurrentFolder(ToFtpPath(folder, session.pathFormat))) {
    // A cancelled session gets an empty message, so nothing is shown.
    return Failed(ftp, session.cancelled ? QString()
                                         : FtpErrorText(FtpFailure::kDirectoryNotFound,
                                                        QStringLiteral("||") + folder));
  }
  if (!ftp.List()) {
    return Failed(ftp, session.cancelled ? QString()
                                         : FtpErrorText(FtpFailure::kListingFailed,
                                                        QStringLiteral("||") + folder));
  }
  // A listing in an unknown format cannot be searched for the file.
  if (ftp.Listing().format == FtpListing::kUnrecognised) {
    return Failed(ftp, FtpErrorText(FtpFailure::kListingFormatUnknown, QString()));
  }
  bool found = false;
  for (const FtpListingEntry& entry : ftp.Listing().entries) {
    // Entries typed "D" or "d" are folders; file names match without regard to case, and the first
    // match ends the search.
    if (entry.type != QLatin1String("D") && entry.type != QLatin1String("d") &&
        entry.name.compare(name, Qt::CaseInsensitive) == 0) {
      found = true;
      break;
    }
  }
  if (!found)
    return Failed(ftp, FtpErrorText(FtpFailure::kFileNotFound, QStringLiteral("||") + xbe));

  const LaunchCommand command = CommandFor(session.dashboard);
  LaunchOutcome outcome;
  if (command.raw)
    ftp.SendText(command.verb + xbe, &outcome.reply);
  else
    ftp.Command(command.verb + xbe, &outcome.reply);
  // Success is judged by the reply's start: "200 OK" counts for Avalaunch, while for other
  // dashboards only a reply starting "221" does.
  outcome.launched = outcome.reply.startsWith(command.success);
  if (!outcome.launched && !session.cancelled) {
    QString detail = outcome.reply;
    // An empty reply falls back to the client's last error, and each CRLF becomes "|", so every
    // reply line shows as a line of its own.
    if (detail.isEmpty())
      detail = ftp.LastErrorText();
    outcome.message = QStringLiteral("Launch Failed|The console did not start the XBE.||") +
                      detail.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  }
  // Closed whether or not the launch worked.
  ftp.ClearError();
  ftp.Close();
  return outcome;
}

QString ShutdownXbox(FtpClient& ftp, ConnectionProfile& profile, FtpSession& session,
                     ConnectionUpdater* updater) {
  QString message;
  if (!ConsoleLogin(ftp, profile, LoginRules::kLaunch, session, updater, &message))
    return message;
  // Only Avalaunch and UnleashX are sent SHUTDOWN; any other dashboard is logged out and gets the
  // unsupported-dashboard text.
  if (session.dashboard != Dashboard::kAvalaunch && session.dashboard != Dashboard::kUnleashX) {
    ftp.Logout();
    ftp.ClearError();
    return FtpErrorText(FtpFailure::kUnsupportedDashboard, QString());
  }
  // The reply is not read, so an empty string comes back once the command has gone out.
  ftp.Command(QStringLiteral("SHUTDOWN"));
  ftp.ClearError();
  ftp.Close();
  return QString();
}

}  // namespace tolvar
