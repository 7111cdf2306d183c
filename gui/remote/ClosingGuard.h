// SPDX-License-Identifier: MIT
#pragma once
// What a console window does when the user closes it while it is connected:
// a connection in use is dropped and the window closes a moment later, so
// the call that was running can return first; an idle explorer logs out.
#include <QObject>

#include <functional>

#include "gui/remote/ConsoleLogin.h"

namespace tolvar::remote {

class FtpClient;

struct ClosingRule {
  bool inUseByBusyFlag;  // true: FtpSession::busy tells; false: any connection counts
  int unloadDelayMs;     // how long after dropping the connection the window closes
  bool logoutWhenIdle;   // an idle, still connected window logs out before closing
};

namespace ClosingRules {
inline constexpr ClosingRule kExplorer{true, 1000, true};
inline constexpr ClosingRule kGameList{true, 1000, false};
inline constexpr ClosingRule kDownload{false, 3000, false};
inline constexpr ClosingRule kOther{false, 1000, false};  // folder info, launch, layouts, MD5
}  // namespace ClosingRules

class ClosingGuard {
 public:
  ClosingGuard(FtpClient& ftp, FtpSession& session, const ClosingRule& rule);

  // True when the window may close now. Otherwise the close is refused for
  // now: the cancel flag is set, the connection dropped (the running call
  // fails without a message) and `closeWindow` runs after the unload delay.
  // Further requests meanwhile are refused without doing anything; the one
  // `closeWindow` makes is granted.
  bool RequestClose(const std::function<void()>& closeWindow);

 private:
  FtpClient& m_ftp;
  FtpSession& m_session;
  ClosingRule m_rule;
  bool m_closing = false;
  bool m_unloading = false;
  QObject m_timerContext;  // the delayed close dies with the guard
};

}  // namespace tolvar::remote
