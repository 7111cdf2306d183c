// SPDX-License-Identifier: MIT
#include "gui/remote/ConsoleLogin.h"

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"

namespace tolvar::remote {
namespace {

constexpr int kLoginTimeout = 5000;

class BusyScope {
 public:
  // Holds busy true for the whole log-in, update retries included, and clears it on every return;
  // ClosingGuard reads this flag to decide whether a close must wait.
  explicit BusyScope(FtpSession& session) : m_session(session) { m_session.busy = true; }
  ~BusyScope() { m_session.busy = false; }

 private:
  FtpSession& m_session;
};

bool LogOut(FtpClient& ftp, QString* message, const QString& text) {
  *message = text;
  ftp.Logout();
  ftp.ClearError();
  return false;
}

// "CWD /C:" answers for the colon form, "CWD /C" for the plain one.
quint16 LearnPathFormat(FtpClient& ftp) {
  // The first folder change that succeeds decides; each failed attempt's error is cleared so the
  // next call starts without it.
  if (ftp.SetCurrentFolder(QStringLiteral("/C:")))
    return PathFormat::kWithColon;
  ftp.ClearError();
  if (ftp.SetCurrentFolder(QStringLiteral("/C")))
    return PathFormat::kWithoutColon;
  ftp.ClearError();
  return PathFormat::kNotLearned;
}

}  // namespace

bool ConsoleLogin(FtpClient& ftp, ConnectionProfile& profile, const LoginRule& rule,
                  FtpSession& session, ConnectionUpdater* updater, QString* message) {
  BusyScope busy(session);
  message->clear();
  bool updateTried = false;
  // Runs at most twice: updateTried permits a single retry, and only after the updater reports
  // success with the window not cancelled.
  while (true) {
    // Reset on each attempt, so a failed log-in leaves the session as unknown and not learned.
    session.dashboard = Dashboard::kUnknown;
    session.pathFormat = PathFormat::kNotLearned;
    ftp.SetTimeout(kLoginTimeout);
    ftp.SetPassiveTransfers(profile.PassiveMode());
    ftp.SetTransferMode(0);
    if (ftp.Login(profile.IPAddress(), profile.UserID(), profile.Password(), QString(),
                  profile.Port())) {
      break;
    }
    // Taken before ClearError, which would otherwise lose them.
    const int error = ftp.LastError();
    const QString description = ftp.LastErrorText();
    ftp.ClearError();
    if (!session.cancelled && profile.AutoDetectOnFail() && !updateTried && rule.updateOnFailure &&
        updater != nullptr) {
      updateTried = true;
      if (updater->UpdateConnection() && !session.cancelled)
        continue;
    }
    if (!session.cancelled)
      *message = FtpErrorText(error, description);
    ftp.Close();
    return false;
  }

  session.dashboard = DashboardFromSystemReply(ftp.SystemReply());
  session.pathFormat = PresetPathFormat(session.dashboard);
  const bool unknown = session.dashboard == Dashboard::kUnknown;
  // The dashboard is a single bit tested against the rule's mask. Example: unknown is 1, so
  // kGameList (2|4) and kLaunch (2|4|8) reject it, while kExplorer (0xF) accepts it because it may
  // learn the path format.
  if ((rule.acceptedDashboards & session.dashboard) == 0 || (unknown && !rule.learnPathFormat)) {
    return LogOut(ftp, message, FtpErrorText(FtpFailure::kUnsupportedDashboard, QString()));
  }
  // Known dashboards get their format from PresetPathFormat; only what is still not learned is
  // probed.
  if (session.pathFormat == PathFormat::kNotLearned) {
    session.pathFormat = LearnPathFormat(ftp);
    if (session.pathFormat == PathFormat::kNotLearned) {
      return LogOut(ftp, message, FtpErrorText(FtpFailure::kUnknownDashboard, QString()));
    }
  }
  if (rule.freeRootSpace && session.dashboard == Dashboard::kAvalaunch) {
    // A failure here does not stop the log-in; its error is cleared and ignored.
    ftp.Command(QStringLiteral("FREEROOTSPACEENABLE"));
    ftp.ClearError();
  }
  return true;
}

}  // namespace tolvar::remote
