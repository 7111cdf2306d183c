// SPDX-License-Identifier: MIT
#pragma once
// The data connection of one FTP transfer, read with the system's own calls:
// Qt reports a reset connection (ECONNRESET) as an ordinary close, and a
// transfer cut by a reset must not pass for a complete one.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QSocketNotifier;

namespace tolvar::remote {

class FtpDataSocket : public QObject {
  Q_OBJECT

 public:
  // Connects to `address`:`port` without blocking; the bytes, the close or a
  // failure follow as signals.
  FtpDataSocket(const QHostAddress& address, quint16 port, QObject* parent);
  // Takes over a connected descriptor (accepted by FtpDataListener).
  FtpDataSocket(qintptr descriptor, QObject* parent);
  ~FtpDataSocket() override;
  FtpDataSocket(const FtpDataSocket&) = delete;
  FtpDataSocket& operator=(const FtpDataSocket&) = delete;

  // Closes at once; no signal follows.
  void Abort();
  // While held, nothing is read: the bytes wait in the system, and the
  // server, once they fill its window, waits too.
  void Hold(bool hold);
  // Whether Writable tells, once connected, that the system takes more bytes.
  void WatchWritable(bool watch);
  // The bytes the system took (0 when it takes none now), or -1 with errno
  // set when the connection is broken.
  qint64 Send(const char* data, qint64 size);
  // No byte follows: the server reads the end of the file.
  void EndSending();
  // Closes with a reset, so the server cannot take a cut-off file for a
  // complete one; no signal follows.
  void Reset();

 signals:
  void BytesArrived(const QByteArray& bytes);
  // The server ended the connection in order, after its last byte.
  void Closed();
  void Writable();
  // Refused, reset or broken: an FtpErrors number and a description.
  void Failed(int error, const QString& text);

 private:
  void Watch();
  void OnConnected();
  void OnReadable();
  void WatchSending();
  void Fail(int error, const QString& text);

  int m_fd = -1;
  QSocketNotifier* m_readable = nullptr;
  QSocketNotifier* m_writable = nullptr;
  QSocketNotifier* m_sendable = nullptr;
  bool m_held = false;
  bool m_wantWrite = false;
};

// Listens for the one data connection of an active-mode transfer: the first
// connection from `server` is handed out and the listener stops; others are
// closed at once.
class FtpDataListener : public QTcpServer {
  Q_OBJECT

 public:
  FtpDataListener(const QHostAddress& server, QObject* parent);

 signals:
  void Accepted(qintptr descriptor);

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  QHostAddress m_server;
  bool m_taken = false;
};

}  // namespace tolvar::remote
