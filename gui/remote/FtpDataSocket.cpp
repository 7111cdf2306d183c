// SPDX-License-Identifier: MIT
#include "gui/remote/FtpDataSocket.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gui/remote/FtpErrors.h"

namespace tolvar::remote {
namespace {

// Bytes taken per read, and reads per wake-up, so one busy connection
// cannot keep the user interface from its events.
constexpr qsizetype kReadChunk = 64 * 1024;
// Sixteen reads of 64 KiB cap one wake-up at 1 MiB; bytes left in the system keep the socket
// readable, so the notifier fires again on a later pass of the event loop.
constexpr int kReadsPerWake = 16;

// Only a refused or timed-out connection keeps its own number; every other errno reads as a reset
// connection.
int ErrorNumber(int error) {
  switch (error) {
    case ECONNREFUSED:
      return FtpErrors::kConnectionRefused;
    case ETIMEDOUT:
      return FtpErrors::kTimedOut;
    default:
      return FtpErrors::kConnectionReset;
  }
}

QString ErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// The socket address of `address`:`port`; false for an address of neither family.
bool SocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage* out,
                   socklen_t* length) {
  // The zeroing leaves the unused tail and the IPv6-only fields at 0; `length` tells connect which
  // of the two layouts `out` holds.
  std::memset(out, 0, sizeof(*out));
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) {
    auto* in = reinterpret_cast<sockaddr_in*>(out);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(v4);
    *length = sizeof(sockaddr_in);
    return true;
  }
  if (address.protocol() != QAbstractSocket::IPv6Protocol)
    return false;
  auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
  in6->sin6_family = AF_INET6;
  in6->sin6_port = htons(port);
  const Q_IPV6ADDR bytes = address.toIPv6Address();
  std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
  *length = sizeof(sockaddr_in6);
  return true;
}

QHostAddress PeerOf(qintptr descriptor) {
  sockaddr_storage peer{};
  socklen_t length = sizeof(peer);
  // A peer that cannot be read yields a null address, which matches no server, so the listener
  // closes that connection.
  if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return QHostAddress();
  return QHostAddress(reinterpret_cast<const sockaddr*>(&peer));
}

}  // namespace

FtpDataSocket::FtpDataSocket(const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent) {
  sockaddr_storage target{};
  socklen_t length = 0;
  if (!SocketAddress(address, port, &target, &length)) {
    // The failure is queued, not emitted, because inside the constructor the creator has not yet
    // connected to Failed; the queued call is dropped if this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Fail(FtpErrors::kProtocol, tr("The data address cannot be used.")); },
        Qt::QueuedConnection);
    return;
  }
  // Non-blocking from the start, so connect returns at once instead of stalling the user
  // interface.
  m_fd = ::socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_fd < 0) {
    const int error = errno;
    QMetaObject::invokeMethod(
        this, [this, error] { Fail(ErrorNumber(error), ErrorText(error)); }, Qt::QueuedConnection);
    return;
  }
  if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&target), length) == 0) {
    Watch();
    return;
  }
  // EINPROGRESS means the handshake goes on; the socket turns writable when it ends either way,
  // and OnConnected reads the outcome.
  if (errno != EINPROGRESS) {
    const int error = errno;
    QMetaObject::invokeMethod(
        this, [this, error] { Fail(ErrorNumber(error), ErrorText(error)); }, Qt::QueuedConnection);
    return;
  }
  m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
  connect(m_writable, &QSocketNotifier::activated, this, &FtpDataSocket::OnConnected);
}

FtpDataSocket::FtpDataSocket(qintptr descriptor, QObject* parent)
    : QObject(parent), m_fd(static_cast<int>(descriptor)) {
  ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
  Watch();
}

FtpDataSocket::~FtpDataSocket() {
  Abort();
}

// Notifiers go before the descriptor is closed, so none keeps watching a number the system may
// hand out again; a second call finds nothing left to do.
void FtpDataSocket::Abort() {
  delete m_readable;
  m_readable = nullptr;
  delete m_sendable;
  m_sendable = nullptr;
  delete m_writable;
  m_writable = nullptr;
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

void FtpDataSocket::Watch() {
  m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
  m_readable->setEnabled(!m_held);
  connect(m_readable, &QSocketNotifier::activated, this, &FtpDataSocket::OnReadable);
  WatchSending();
}

void FtpDataSocket::WatchWritable(bool watch) {
  m_wantWrite = watch;
  WatchSending();
}

// m_wantWrite is kept even before the connection exists; Watch calls this again once connected, so
// an earlier WatchWritable takes effect then.
void FtpDataSocket::WatchSending() {
  if (m_readable == nullptr)
    return;  // not connected (yet)
  if (m_sendable == nullptr && m_wantWrite) {
    m_sendable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    connect(m_sendable, &QSocketNotifier::activated, this, &FtpDataSocket::Writable);
  }
  if (m_sendable != nullptr)
    m_sendable->setEnabled(m_wantWrite);
}

qint64 FtpDataSocket::Send(const char* data, qint64 size) {
  if (m_fd < 0) {
    errno = ENOTCONN;
    return -1;
  }
  for (;;) {
    // MSG_NOSIGNAL makes a write to a connection the server closed fail with EPIPE instead of
    // raising a signal that ends the process.
    const ssize_t sent = ::send(m_fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent >= 0)
      return sent;
    if (errno == EINTR)
      continue;
    // A full send buffer counts as 0 bytes taken, not as a failure; the caller waits for Writable.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return 0;
    return -1;
  }
}

void FtpDataSocket::EndSending() {
  m_wantWrite = false;
  WatchSending();
  // Only the writing half is shut, so the server's reply bytes or close can still be read.
  if (m_fd >= 0)
    ::shutdown(m_fd, SHUT_WR);
}

void FtpDataSocket::Reset() {
  if (m_fd >= 0) {
    // A linger of zero seconds makes the close in Abort send a reset instead of an orderly end.
    const linger now{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
  }
  Abort();
}

void FtpDataSocket::Hold(bool hold) {
  m_held = hold;
  if (m_readable != nullptr)
    m_readable->setEnabled(!hold);
}

void FtpDataSocket::OnConnected() {
  m_writable->setEnabled(false);
  // deleteLater, because this slot runs inside the notifier's own signal.
  m_writable->deleteLater();
  m_writable = nullptr;
  int error = 0;
  socklen_t length = sizeof(error);
  // SO_ERROR holds the result of the non-blocking connect: 0 on success, otherwise its errno.
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    error = errno;
  if (error != 0)
    return Fail(ErrorNumber(error), ErrorText(error));
  Watch();
}

void FtpDataSocket::OnReadable() {
  QByteArray chunk;
  // The loop also stops once a slot of BytesArrived Aborts (m_fd below 0) or Holds, so no read
  // touches a closed descriptor or passes a hold.
  for (int i = 0; i < kReadsPerWake && m_fd >= 0 && !m_held; ++i) {
    chunk.resize(kReadChunk);
    const ssize_t got = ::recv(m_fd, chunk.data(), static_cast<size_t>(chunk.size()), 0);
    if (got > 0) {
      chunk.resize(got);
      emit BytesArrived(chunk);  // may Abort
      continue;
    }
    // Zero bytes means an orderly end; the socket is closed before Closed is emitted.
    if (got == 0) {
      Abort();
      emit Closed();
      return;
    }
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return;
    const int error = errno;
    // A reset stays apart from the orderly end above, so a cut-off transfer fails with
    // kConnectionReset.
    if (error == ECONNRESET)
      return Fail(FtpErrors::kConnectionReset, tr("The server reset the data connection."));
    return Fail(ErrorNumber(error), ErrorText(error));
  }
}

void FtpDataSocket::Fail(int error, const QString& text) {
  Abort();
  emit Failed(error, text);
}

FtpDataListener::FtpDataListener(const QHostAddress& server, QObject* parent)
    : QTcpServer(parent), m_server(server) {}

void FtpDataListener::incomingConnection(qintptr descriptor) {
  // Addresses are compared with IPv4-mapped IPv6 peers taken as IPv4, so the server's IPv4 address
  // still matches on a dual-stack listener.
  const bool fromServer = PeerOf(descriptor).isEqual(m_server, QHostAddress::ConvertV4MappedToIPv4);
  if (m_taken || !fromServer) {
    ::close(static_cast<int>(descriptor));
    return;
  }
  m_taken = true;
  close();  // no second connection can replace the first
  emit Accepted(descriptor);
}

}  // namespace tolvar::remote
