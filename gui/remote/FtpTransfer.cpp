// The data connection of FtpClient: passive (the client connects to the port
// the server names, at the control connection's peer address) or active
// (the client listens and accepts only the server's own address).
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpTransfer.h"

namespace tolvar::remote {
namespace {

// "(h1,h2,h3,h4,p1,p2)" of a 227 reply; the address part is not used, so a
// server cannot point the client at a third host.
int PassivePort(const FtpReply& reply) {
  static const QRegularExpression re(QStringLiteral(R"((\d+),(\d+),(\d+),(\d+),(\d+),(\d+))"));
  const QRegularExpressionMatch m = re.match(reply.Text());
  if (!m.hasMatch())
    return 0;
  const int port = m.captured(5).toInt() * 256 + m.captured(6).toInt();
  return port > 0 && port <= 65535 ? port : 0;
}

QByteArray PortCommand(const QHostAddress& address, quint16 port) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (!isV4) {
    return "EPRT |2|" + address.toString().toLatin1() + "|" + QByteArray::number(port) + "|";
  }
  return "PORT " + QByteArray::number(v4 >> 24) + "," + QByteArray::number((v4 >> 16) & 0xFF) +
         "," + QByteArray::number((v4 >> 8) & 0xFF) + "," + QByteArray::number(v4 & 0xFF) + "," +
         QByteArray::number(port >> 8) + "," + QByteArray::number(port & 0xFF);
}

}  // namespace

void FtpClient::BeginTransfer(const QByteArray& command, std::unique_ptr<Transfer> transfer) {
  m_transfer = std::move(transfer);
  m_transfer->command = command;
  if (m_passive) {
    Send("PASV", [this](const FtpReply& r) { OnPassiveReply(r); });
    return;
  }
  m_listener = new QTcpServer(this);
  if (!m_listener->listen(m_control->localAddress(), 0)) {
    return Fail(FtpErrors::kProtocol, m_listener->errorString());
  }
  connect(m_listener, &QTcpServer::newConnection, this, &FtpClient::OnDataConnection);
  Send(PortCommand(m_control->localAddress(), m_listener->serverPort()), [this](const FtpReply& r) {
    if (!r.IsPositive())
      return FailOnReply(r);
    Send(m_transfer->command, [this](const FtpReply& t) { OnTransferReply(t); });
  });
}

void FtpClient::OnPassiveReply(const FtpReply& reply) {
  if (reply.code != 227)
    return FailOnReply(reply);
  const int port = PassivePort(reply);
  if (port == 0)
    return Fail(FtpErrors::kProtocol, reply.Text());
  m_data = new QTcpSocket(this);
  WatchData();
  m_data->connectToHost(m_control->peerAddress(), static_cast<quint16>(port));
  Send(m_transfer->command, [this](const FtpReply& r) { OnTransferReply(r); });
}

void FtpClient::OnDataConnection() {
  while (m_listener != nullptr && m_listener->hasPendingConnections()) {
    QTcpSocket* socket = m_listener->nextPendingConnection();
    const bool fromServer = socket->peerAddress().isEqual(m_control->peerAddress(),
                                                          QHostAddress::ConvertV4MappedToIPv4);
    if (m_data != nullptr || !fromServer) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    m_data = socket;
    WatchData();
    m_listener->close();
    OnDataReadyRead();
  }
}

void FtpClient::WatchData() {
  connect(m_data, &QTcpSocket::readyRead, this, &FtpClient::OnDataReadyRead);
  connect(m_data, &QTcpSocket::disconnected, this, &FtpClient::OnDataClosed);
  connect(m_data, &QTcpSocket::errorOccurred, this, &FtpClient::OnDataError);
}

void FtpClient::NoteTransferStart(const FtpReply& reply) {
  static const QRegularExpression bytes(QStringLiteral(R"(\((\d+) bytes\))"));
  const QRegularExpressionMatch m = bytes.match(reply.Text());
  if (m.hasMatch() && m_transfer->total < 0)
    m_transfer->total = m.captured(1).toLongLong();
}

void FtpClient::OnDataReadyRead() {
  if (m_data == nullptr || !m_transfer)
    return;
  Touch();
  const QByteArray bytes = m_data->readAll();
  if (bytes.isEmpty())
    return;
  m_transfer->received += bytes.size();
  if (!m_transfer->file) {
    m_transfer->listing.append(bytes);
    return;
  }
  if (m_transfer->file->write(bytes) != bytes.size()) {
    return FailAndResync(FtpErrors::kLocalFile, m_transfer->file->errorString());
  }
  emit Progress(FtpOperation::kFetch, FtpStatus::kUnderWay, QString(), m_transfer->received,
                m_transfer->total);
}

void FtpClient::OnDataClosed() {
  if (m_data == nullptr || !m_transfer)
    return;
  OnDataReadyRead();
  if (m_data == nullptr || !m_transfer)
    return;
  m_transfer->dataClosed = true;
  CompleteTransferIfDone();
}

void FtpClient::OnDataError() {
  if (m_data == nullptr || m_data->error() == QAbstractSocket::RemoteHostClosedError)
    return;
  FailAndResync(FtpErrors::FromSocketError(m_data->error()), m_data->errorString());
}

void FtpClient::OnTransferReply(const FtpReply& reply) {
  if (!reply.IsPositive()) {
    CloseData();
    return FailOnReply(reply);
  }
  m_transfer->finalReplyOk = true;
  m_transfer->finalText = reply.Text();
  CompleteTransferIfDone();
}

void FtpClient::CompleteTransferIfDone() {
  if (!m_transfer->finalReplyOk || !m_transfer->dataClosed)
    return;
  CloseData();
  const QString text = m_transfer->finalText;
  if (!m_transfer->file) {
    m_listing = ParseListing(DecodeWire(m_transfer->listing));
    return Finish(text);
  }
  if (!m_transfer->file->commit())
    return Fail(FtpErrors::kLocalFile, m_transfer->file->errorString());
  const qint64 received = m_transfer->received;
  Finish(text, received, m_transfer->total < 0 ? received : m_transfer->total);
}

void FtpClient::CloseData() {
  if (m_data != nullptr) {
    m_data->disconnect(this);
    m_data->abort();
    m_data->deleteLater();
    m_data = nullptr;
  }
  if (m_listener != nullptr) {
    m_listener->close();
    m_listener->deleteLater();
    m_listener = nullptr;
  }
}

}  // namespace tolvar::remote
