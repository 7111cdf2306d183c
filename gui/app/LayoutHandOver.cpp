// SPDX-License-Identifier: MIT
#include "gui/app/LayoutHandOver.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "gui/app/SingleInstance.h"

namespace tolvar {
namespace {

// A path longer than any a file system takes: the rest is not read.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
// How long a second start waits to reach the running program before giving up.
constexpr int kConnectMs = 3000;
// The running program answers from its event loop, which a long layout
// operation may hold for a while.
constexpr int kAnswerMs = 15000;

// The one line a second start prints when its layout was not taken.
QString NotOpened(const QString& layout, const QString& reason) {
  return QStringLiteral("TolvarGUI is already running; ") + layout +
         QStringLiteral(" was not opened: ") + reason;
}

}  // namespace

QString HandOverSocketPath(const QString& folder) {
  // The name carries InstanceUserKey(), so the socket path changes with that key.
  return folder + QStringLiteral("/TolvarGUI-") + InstanceUserKey() + QStringLiteral(".socket");
}

LayoutHandOverServer::LayoutHandOverServer(Refusal refusal, QObject* parent)
    : QObject(parent), m_refusal(std::move(refusal)), m_server(new QLocalServer(this)) {
  // Limits connections to the user running this program.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &LayoutHandOverServer::Accept);
}

LayoutHandOverServer::~LayoutHandOverServer() = default;

bool LayoutHandOverServer::Listen(const QString& socketPath) {
  // Removes a socket file left at the path, which listen would otherwise fail on.
  QLocalServer::removeServer(socketPath);
  return m_server->listen(socketPath);
}

void LayoutHandOverServer::Accept() {
  // Drains every pending connection: each socket deletes itself once disconnected, and Read runs
  // now for data already there and again on each readyRead until a whole line has come.
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    Read(socket);
  }
}

void LayoutHandOverServer::Read(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    // A client that sends more than kMaxRequestBytes without a newline is cut off instead of being
    // buffered further.
    if (socket->bytesAvailable() > kMaxRequestBytes)
      socket->abort();
    return;
  }
  // One line is answered per connection; later bytes start nothing.
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  const QString layout = QString::fromUtf8(socket->readLine(kMaxRequestBytes)).chopped(1);
  QString refusal;
  // Relative paths and anything not a file are refused before the caller's Refusal is asked.
  if (!QFileInfo(layout).isAbsolute() || !QFileInfo(layout).isFile())
    refusal = QStringLiteral("there is no such file");
  else
    refusal = m_refusal(layout);
  socket->write(refusal.isEmpty() ? QByteArray("OK\n")
                                  : "ERROR " + refusal.toUtf8().replace('\n', ' ') + '\n');
  socket->flush();
  socket->disconnectFromServer();
  // Opening may run a window's own event loop: not inside this handler.
  if (refusal.isEmpty())
    QMetaObject::invokeMethod(
        this, [this, layout] { emit layoutHandedOver(layout); }, Qt::QueuedConnection);
}

QString HandOverLayout(const QString& socketPath, const QString& layout) {
  const QFileInfo file(layout);
  if (!file.isFile())
    return NotOpened(layout, QStringLiteral("there is no such file"));
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kConnectMs)) {
    return NotOpened(layout, QStringLiteral("it could not be reached (") + socket.errorString() +
                                 QLatin1Char(')'));
  }
  // The running program has its own current folder and refuses relative paths, so the absolute
  // path is sent.
  socket.write(file.absoluteFilePath().toUtf8() + '\n');
  QByteArray answer;
  // Reads until a newline, or until kAnswerMs passes with no new data; each arrival starts the
  // wait again.
  while (!answer.endsWith('\n') && socket.waitForReadyRead(kAnswerMs))
    answer += socket.readAll();
  if (!answer.endsWith('\n'))
    return NotOpened(layout, QStringLiteral("it did not answer"));
  answer.chop(1);
  if (answer == "OK")
    return QString();
  if (answer.startsWith("ERROR "))
    return NotOpened(layout, QString::fromUtf8(answer.mid(6)));
  return NotOpened(layout, QStringLiteral("it gave an answer this program does not know"));
}

}  // namespace tolvar
