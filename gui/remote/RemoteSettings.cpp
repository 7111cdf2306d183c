// SPDX-License-Identifier: MIT
#include "gui/remote/RemoteSettings.h"

#include "gui/core/Settings.h"

namespace tolvar::remote {

ConnectionDefaults LoadConnectionDefaults(const Settings& settings) {
  ConnectionDefaults defaults;
  const QString path = QStringLiteral("/ftp/defaultlogin");
  // Each attribute read takes the struct's own default as its fallback, so a missing key leaves
  // that default in place.
  defaults.userID = settings.ReadAttribute(path, QStringLiteral("userid"), defaults.userID);
  defaults.password = settings.ReadAttribute(path, QStringLiteral("password"), defaults.password);
  return defaults;
}

DiscoverySettings LoadDiscoverySettings(const Settings& settings) {
  DiscoverySettings discovery;
  const QString path = QStringLiteral("/ftp/discovery");
  discovery.address = settings.ReadAttribute(path, QStringLiteral("address"), discovery.address);
  const qint32 port = settings.ReadAttribute(path, QStringLiteral("port"), qint32{discovery.port});
  // A stored port outside 1 to 65535, such as 0 or 70000, is ignored and 4905 stays.
  if (port >= 1 && port <= 65535)
    discovery.port = static_cast<quint16>(port);
  const qint32 localPort =
      settings.ReadAttribute(path, QStringLiteral("localport"), qint32{discovery.port});
  // Unlike the target port, 0 is accepted here: it asks for any free port.
  if (localPort >= 0 && localPort <= 65535)
    discovery.localPort = static_cast<quint16>(localPort);
  return discovery;
}

}  // namespace tolvar::remote
