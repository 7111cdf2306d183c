// SPDX-License-Identifier: MIT
#include "gui/console/DiscoveryProbe.h"

#include <QHostAddress>

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/UdpSocket.h"

namespace tolvar {

DiscoveryProbe::DiscoveryProbe(const remote::DiscoverySettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_socket(new remote::UdpSocket(this)) {
  // Arriving datagrams are read as soon as the socket reports them.
  connect(m_socket, &remote::UdpSocket::DatagramArrived, this, &DiscoveryProbe::ReadDatagrams);
}

DiscoveryProbe::~DiscoveryProbe() = default;

bool DiscoveryProbe::Open() {
  if (!m_socket->Open(m_settings.localPort))
    return false;
  // Broadcasting is turned on only after the bind succeeded; a failed bind returns false with
  // nothing else changed.
  m_socket->SetBroadcast(true);
  return true;
}

bool DiscoveryProbe::Ping() {
  return m_socket->Send(QByteArray(remote::kDiscoveryPing), m_settings.address, m_settings.port);
}

void DiscoveryProbe::Close() {
  m_socket->Close();
}

void DiscoveryProbe::ReadDatagrams() {
  QByteArray data;
  QString sender;
  // Drains every waiting datagram in one call; what ParseDiscoveryAnswer rejects is skipped
  // silently.
  while (m_socket->Receive(&data, &sender)) {
    if (const auto answer = remote::ParseDiscoveryAnswer(data, sender))
      emit answered(*answer);
  }
}

bool UpdateFromAnswer(ConnectionProfile& profile, const remote::DiscoveryAnswer& answer) {
  // An answer from another console leaves the profile untouched and returns false.
  if (!remote::AnswerIsFrom(answer, profile.Nickname()))
    return false;
  profile.SetIPAddress(answer.ipAddress);
  profile.SetPort(answer.port);
  profile.SetUserID(answer.userID);
  profile.SetPassword(answer.password);
  // Saved at once; the name and nickname are not changed.
  profile.SaveConnection();
  return true;
}

}  // namespace tolvar
