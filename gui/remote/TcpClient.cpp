// SPDX-License-Identifier: MIT
#include "gui/remote/TcpClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "gui/remote/FtpErrors.h"

namespace tolvar::remote {

TcpClient::TcpClient(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this)) {
  connect(m_socket, &QTcpSocket::readyRead, this, &TcpClient::DataArrived);
  connect(m_socket, &QTcpSocket::stateChanged, this, [this] { emit StateChanged(State()); });
  connect(m_socket, &QTcpSocket::errorOccurred, this, &TcpClient::OnError);
  // Applies the default size, so the socket starts with a 4 MiB read-ahead (1048576 × 4).
  SetReceiveBufferSize(m_receiveBufferSize);
}

void TcpClient::SetReceiveBufferSize(qint64 bytes) {
  // Zero or negative becomes 1, because a read buffer size of 0 means unlimited to QTcpSocket and
  // would drop the read-ahead cap.
  m_receiveBufferSize = bytes > 0 ? bytes : 1;
  m_socket->setReadBufferSize(m_receiveBufferSize * kReadAheadBlocks);
}

TcpClient::~TcpClient() {
  // Cuts the socket's signals before the QObject base deletes the child socket, so nothing it
  // emits while closing reaches a half-destroyed client.
  m_socket->disconnect(this);
}

void TcpClient::OnError() {
  // Besides recording the error, this signal also ends the wait in Connect through its own
  // connection there.
  m_error = FtpErrors::FromSocketError(m_socket->error());
  m_errorText = m_socket->errorString();
}

bool TcpClient::Connect(const QString& host, int port) {
  // Cleared first, so the checks below see only errors from this attempt.
  m_error = 0;
  m_errorText.clear();
  if (port < 1 || port > 65535) {
    m_error = FtpErrors::kInvalidArgument;
    m_errorText = tr("The port must lie in 1 to 65535.");
    return false;
  }
  // Drops any earlier connection so connectToHost starts fresh.
  m_socket->abort();
  m_socket->connectToHost(host, static_cast<quint16>(port));
  // With no timeout, the outcome arrives later through StateChanged and LastError.
  if (m_timeout == 0)
    return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  connect(m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  timer.start(m_timeout);
  // The socket may already be connected, or may have failed at once; waiting then would run the
  // whole timeout for nothing.
  if (m_socket->state() != QAbstractSocket::ConnectedState && m_error == 0)
    loop.exec();
  if (m_socket->state() == QAbstractSocket::ConnectedState)
    return true;
  // No error recorded here means the timer ran out.
  if (m_error == 0) {
    m_error = FtpErrors::kTimedOut;
    m_errorText = tr("The connection was not made in time.");
  }
  // Stops the pending attempt so it cannot complete after false was returned.
  m_socket->abort();
  return false;
}

// Takes the smaller of the block size and the bytes waiting: with 3 MiB waiting and a 1 MiB block,
// three calls drain it and a fourth returns 0.
qint64 TcpClient::Receive(QByteArray* buffer) {
  // Asking for exactly the block the socket read last hands that block
  // over instead of copying it out; anything else is copied.
  const qint64 n = std::min(m_receiveBufferSize, std::max<qint64>(m_socket->bytesAvailable(), 0));
  *buffer = n > 0 ? m_socket->read(n) : QByteArray();
  return buffer->size();
}

int TcpClient::State() const {
  // Host lookup counts as connecting; bound, closing and listening states all report unconnected.
  switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
      return kConnected;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
      return kConnecting;
    default:
      return kUnconnected;
  }
}

void TcpClient::Abort() {
  m_socket->abort();
}

void TcpClient::Close() {
  // Unlike Abort, any data still queued for sending is written before the connection closes.
  m_socket->disconnectFromHost();
}

}  // namespace tolvar::remote
