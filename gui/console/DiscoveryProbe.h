// SPDX-License-Identifier: MIT
#pragma once
// Console discovery on the configured address and port: the "ping" goes
// out, and every valid answer that comes back is handed on.
#include <QObject>

#include "gui/remote/Discovery.h"
#include "gui/remote/RemoteSettings.h"

namespace tolvar::remote {
class UdpSocket;
}

namespace tolvar {

class ConnectionProfile;

class DiscoveryProbe : public QObject {
  Q_OBJECT
 public:
  explicit DiscoveryProbe(const remote::DiscoverySettings& settings, QObject* parent = nullptr);
  ~DiscoveryProbe() override;

  // Binds the local port with broadcasting allowed; false when it cannot.
  bool Open();
  // Sends the discovery datagram; false when it could not be sent.
  bool Ping();
  void Close();

 signals:
  // A valid answer; our own "ping" and malformed answers are dropped.
  void answered(const tolvar::remote::DiscoveryAnswer& answer);

 private:
  void ReadDatagrams();

  remote::DiscoverySettings m_settings;
  remote::UdpSocket* m_socket;
};

// When `answer` comes from the profile's console (its nickname, letter case
// ignored): the profile takes its address, port and log-in and is saved.
bool UpdateFromAnswer(ConnectionProfile& profile, const remote::DiscoveryAnswer& answer);

}  // namespace tolvar
