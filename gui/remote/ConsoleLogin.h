// SPDX-License-Identifier: MIT
#pragma once
// The log-in every console window performs on its own FTP object: the
// profile's log-in, a connection update when it fails and the window allows
// one, dashboard recognition, the window's dashboard rule, and learning the
// path format of an unknown dashboard.
#include <QString>

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::remote {

class FtpClient;

// What a window accepts.
struct LoginRule {
  quint16 acceptedDashboards;  // bits of Dashboard
  bool learnPathFormat;        // an unknown dashboard is usable once its path format is learned
  bool updateOnFailure;        // a failed log-in may run the connection update once
  bool freeRootSpace;          // ask Avalaunch for free space in its root listing
};

namespace LoginRules {
constexpr quint16 kKnown = 2 | 4;  // Avalaunch, UnleashX
inline constexpr LoginRule kExplorer{0xF, true, true, true};
inline constexpr LoginRule kGameList{kKnown, false, true, false};
inline constexpr LoginRule kDownload{kKnown, false, false, false};  // folder info and download
inline constexpr LoginRule kLaunch{kKnown | 8, false, true, false};
inline constexpr LoginRule kLayoutDownload{0xF, true, true, false};
}  // namespace LoginRules

// Looks for the profile's console on the network and rewrites its address
// and log-in; true when the profile was updated (and saved).
class ConnectionUpdater {
 public:
  virtual ~ConnectionUpdater() = default;
  virtual bool UpdateConnection() = 0;
};

// Per-window connection state.
struct FtpSession {
  quint16 dashboard = 1;   // Dashboard::kUnknown until logged in
  quint16 pathFormat = 0;  // PathFormat::kNotLearned
  bool cancelled = false;  // the window is closing or the user cancelled
  bool busy = false;       // a blocking call is running
};

// True when the window may go on. Otherwise `message` gets the catalogued
// text to show, or stays empty when the window was cancelled; the
// connection has been closed (failed log-in) or logged out (rejected
// dashboard, unlearnable path format). `updater` may be null.
bool ConsoleLogin(FtpClient& ftp, ConnectionProfile& profile, const LoginRule& rule,
                  FtpSession& session, ConnectionUpdater* updater, QString* message);

}  // namespace tolvar::remote
