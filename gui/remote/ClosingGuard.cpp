// SPDX-License-Identifier: MIT
#include "gui/remote/ClosingGuard.h"

#include <QTimer>

#include "gui/remote/FtpClient.h"

namespace tolvar::remote {

ClosingGuard::ClosingGuard(FtpClient& ftp, FtpSession& session, const ClosingRule& rule)
    : m_ftp(ftp), m_session(session), m_rule(rule) {}

bool ClosingGuard::RequestClose(const std::function<void()>& closeWindow) {
  if (m_unloading)
    return true;  // the delayed close itself
  if (m_closing)
    return false;
  // With the explorer and game-list rules only a running blocking call counts as in use; with the
  // download and other rules any state but disconnected does, so even an idle connection is
  // dropped and the close delayed.
  const bool inUse =
      m_rule.inUseByBusyFlag ? m_session.busy : m_ftp.State() != FtpState::kDisconnected;
  if (inUse) {
    m_closing = true;
    // The flag lets the interrupted call fail quietly: ConsoleLogin, for one, leaves its message
    // empty once cancelled is set.
    m_session.cancelled = true;
    m_ftp.Close();
    QTimer::singleShot(m_rule.unloadDelayMs, &m_timerContext, [this, closeWindow] {
      m_unloading = true;
      closeWindow();
    });
    return false;
  }
  if (m_rule.logoutWhenIdle && m_ftp.State() == FtpState::kIdle) {
    m_ftp.Logout();
    m_ftp.ClearError();
  }
  return true;
}

}  // namespace tolvar::remote
