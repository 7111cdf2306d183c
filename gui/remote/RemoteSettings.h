// SPDX-License-Identifier: MIT
#pragma once
// Settings of the Xbox FTP client that are not part of a profile. None is
// written by the program; each falls back to the value given here when its
// key is missing from the configuration document.
#include <QString>

namespace tolvar {
class Settings;
}

namespace tolvar::remote {

// The log-in a profile uses while its own user or password is empty:
// /ftp/defaultlogin, attributes "userid" and "password".
struct ConnectionDefaults {
  QString userID = QStringLiteral("xbox");
  QString password = QStringLiteral("qokv");
};
ConnectionDefaults LoadConnectionDefaults(const Settings& settings);

// Where the discovery datagram goes: /ftp/discovery, attributes "address"
// and "port". Tests point it at 127.0.0.1. The local port ("localport")
// the answers come back to is the same by default; 0 takes any free port,
// so that a test can run beside an emulated console on one machine.
struct DiscoverySettings {
  QString address = QStringLiteral("255.255.255.255");
  quint16 port = 4905;
  quint16 localPort = 4905;
};
DiscoverySettings LoadDiscoverySettings(const Settings& settings);

}  // namespace tolvar::remote
