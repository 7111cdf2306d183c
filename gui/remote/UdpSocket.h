// SPDX-License-Identifier: MIT
#pragma once
// A UDP socket for console discovery: bound to a local port, sending
// datagrams and handing out the ones that arrive with their sender.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace tolvar::remote {

class UdpSocket : public QObject {
  Q_OBJECT

 public:
  explicit UdpSocket(QObject* parent = nullptr);

  // Binds `localPort` (0: any free port) on `address` (all IPv4 addresses
  // unless given). The port is shared with other sockets that ask for it.
  bool Open(quint16 localPort, const QHostAddress& address = QHostAddress::AnyIPv4);
  quint16 LocalPort() const;
  // Sending to a broadcast address is allowed only while this is set.
  bool Broadcast() const { return m_broadcast; }
  void SetBroadcast(bool broadcast) { m_broadcast = broadcast; }
  bool Send(const QByteArray& data, const QString& host, quint16 port);
  // Takes the next waiting datagram; `sender` is a dotted IPv4 address
  // where the sender has one. False when none is waiting.
  bool Receive(QByteArray* data, QString* sender);
  void Close();

  int LastError() const { return m_error; }
  const QString& LastErrorText() const { return m_errorText; }

 signals:
  void DatagramArrived();

 private:
  bool Refuse(int error, const QString& text);

  QUdpSocket* m_socket;
  bool m_broadcast = false;
  int m_error = 0;
  QString m_errorText;
};

}  // namespace tolvar::remote
