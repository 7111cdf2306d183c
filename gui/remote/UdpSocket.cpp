// SPDX-License-Identifier: MIT
#include "gui/remote/UdpSocket.h"

#include <QNetworkInterface>
#include <QUdpSocket>

#include "gui/remote/FtpErrors.h"

namespace tolvar::remote {
namespace {

constexpr int kAddressInUse = 10048;
constexpr int kNotBroadcast = 10013;  // a broadcast without permission

bool IsBroadcastAddress(const QHostAddress& address) {
  if (address == QHostAddress::Broadcast)
    return true;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      if (entry.broadcast() == address)
        return true;
    }
  }
  return false;
}

}  // namespace

UdpSocket::UdpSocket(QObject* parent) : QObject(parent), m_socket(new QUdpSocket(this)) {
  connect(m_socket, &QUdpSocket::readyRead, this, &UdpSocket::DatagramArrived);
}

bool UdpSocket::Refuse(int error, const QString& text) {
  m_error = error;
  m_errorText = text;
  return false;
}

bool UdpSocket::Open(quint16 localPort, const QHostAddress& address) {
  m_error = 0;
  m_socket->abort();
  // Shared, reuse-hinted binding lets another socket on this machine bind the same port, for
  // example an emulated console beside a test; any bind failure is reported as kAddressInUse.
  if (!m_socket->bind(address, localPort,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    return Refuse(kAddressInUse, m_socket->errorString());
  }
  return true;
}

quint16 UdpSocket::LocalPort() const {
  return m_socket->localPort();
}

bool UdpSocket::Send(const QByteArray& data, const QString& host, quint16 port) {
  m_error = 0;
  // QHostAddress parses only literal addresses, so a host name gives a null address and is
  // refused.
  const QHostAddress address(host);
  if (address.isNull())
    return Refuse(FtpErrors::kInvalidArgument, tr("Not an address: ") + host);
  // The check runs before sending, so a broadcast without SetBroadcast(true) never leaves the
  // socket.
  if (!m_broadcast && IsBroadcastAddress(address)) {
    return Refuse(kNotBroadcast, tr("Broadcasting is not enabled on this socket."));
  }
  // A short write or a failed one (−1) both count as failure.
  if (m_socket->writeDatagram(data, address, port) != data.size()) {
    return Refuse(FtpErrors::kNotConnected, m_socket->errorString());
  }
  return true;
}

bool UdpSocket::Receive(QByteArray* data, QString* sender) {
  if (!m_socket->hasPendingDatagrams())
    return false;
  QHostAddress from;
  // Sized to the pending datagram so it is read whole; a negative size becomes an empty buffer.
  data->resize(qMax<qint64>(0, m_socket->pendingDatagramSize()));
  const qint64 size = m_socket->readDatagram(data->data(), data->size(), &from);
  // Shrinks to the bytes actually read; a failed read (−1) leaves the buffer empty.
  data->resize(qMax<qint64>(0, size));
  bool isV4 = false;
  const quint32 v4 = from.toIPv4Address(&isV4);
  *sender = isV4 ? QHostAddress(v4).toString() : from.toString();
  return true;
}

void UdpSocket::Close() {
  m_socket->close();
}

}  // namespace tolvar::remote
