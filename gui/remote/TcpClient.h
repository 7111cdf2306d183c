// SPDX-License-Identifier: MIT
#pragma once
// A TCP client for the boost-mode stream: connect, then take the bytes as
// they arrive. Connect blocks for at most Timeout (ms, above 0) or, with
// Timeout 0, returns at once and reports through StateChanged.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace tolvar::remote {

class TcpClient : public QObject {
  Q_OBJECT

 public:
  explicit TcpClient(QObject* parent = nullptr);
  ~TcpClient() override;

  int Timeout() const { return m_timeout; }
  void SetTimeout(int milliseconds) { m_timeout = milliseconds > 0 ? milliseconds : 0; }
  // Most bytes one Receive hands out. The socket holds at most
  // kReadAheadBlocks of them unread, so a sender faster than the reader
  // waits instead of filling memory.
  static constexpr qint64 kReadAheadBlocks = 4;
  qint64 ReceiveBufferSize() const { return m_receiveBufferSize; }
  void SetReceiveBufferSize(qint64 bytes);

  bool Connect(const QString& host, int port);
  // Moves up to ReceiveBufferSize waiting bytes into `buffer` (replacing its
  // content) and returns their count. Call it until it returns 0: more may
  // wait than one call takes, and DataArrived only tells of new bytes.
  qint64 Receive(QByteArray* buffer);
  // Nonzero while connecting or connected; StateChanged carries the same.
  enum ConnectionState : int { kUnconnected = 0, kConnecting = 1, kConnected = 2 };
  int State() const;
  // Drops the connection at once; Close lets sent data go first.
  void Abort();
  void Close();

  int LastError() const { return m_error; }
  const QString& LastErrorText() const { return m_errorText; }

 signals:
  void DataArrived();
  void StateChanged(int state);

 private:
  void OnError();

  int m_timeout = 5000;
  qint64 m_receiveBufferSize = 1048576;
  QTcpSocket* m_socket;
  int m_error = 0;
  QString m_errorText;
};

}  // namespace tolvar::remote
