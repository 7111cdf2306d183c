// SPDX-License-Identifier: MIT
#pragma once
// What the console says about the folder an upload goes to, asked before
// anything is sent: whether it is already there, and the free space of its
// drive where the dashboard reports it (Avalaunch's root listing).
#include <QString>

namespace tolvar {
class ConnectionProfile;
}
namespace tolvar::remote {
class ConnectionUpdater;
}

namespace tolvar::uploadwindow {

struct TargetFacts {
  bool ok = false;
  QString message;         // when not ok: the catalogued FTP text
  bool exists = false;     // a folder of that name (letter case ignored)
  bool fileInWay = false;  // a file of that name: no folder can be made
  qint64 freeBytes = -1;   // -1: not reported
};

// Logs in with its own connection, looks, and logs out. `target` is in
// drive-letter form (F:\Games\Demo); `updater` may be null.
TargetFacts ProbeTarget(ConnectionProfile& profile, const QString& target,
                        remote::ConnectionUpdater* updater);

}  // namespace tolvar::uploadwindow
