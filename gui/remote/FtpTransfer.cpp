// SPDX-License-Identifier: MIT
// The data connection of FtpClient: passive (the client connects to the port
// the server names, at the control connection's peer address) or active
// (the client listens and takes the first connection from the server's own
// address, then no other).
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpDataSocket.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpTransfer.h"

namespace tolvar::remote {
namespace {

// "(h1,h2,h3,h4,p1,p2)" of a 227 reply; the address part is not used, so a
// server cannot point the client at a third host.
int PassivePort(const FtpReply& reply) {
  // Any six comma-separated numbers in the text match; "(h1,h2,h3,h4,4,1)" gives 4 * 256 + 1 =
  // 1025.
  static const QRegularExpression re(QStringLiteral(R"((\d+),(\d+),(\d+),(\d+),(\d+),(\d+))"));
  const QRegularExpressionMatch m = re.match(reply.Text());
  if (!m.hasMatch())
    return 0;
  const int port = m.captured(5).toInt() * 256 + m.captured(6).toInt();
  // 0 means no usable port: "0,0", or a high part of 256 or more, which makes 65536 and up.
  return port > 0 && port <= 65535 ? port : 0;
}

// IPv4 goes out as PORT with four address bytes and the port split high and low (1025 as "4,1");
// any other address goes out as EPRT with protocol 2 and its text form.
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
  // The client owns the transfer from here; the command is kept so the reply handlers below can
  // send it once the data path is set up.
  m_transfer = std::move(transfer);
  m_transfer->command = command;
  if (m_passive) {
    Send("PASV", [this](const FtpReply& r) { OnPassiveReply(r); });
    return;
  }
  // Active mode: the listener is given the control connection's peer address and listens on the
  // control connection's local address, with port 0 so the system picks one.
  m_listener = new FtpDataListener(m_control->peerAddress(), this);
  if (!m_listener->listen(m_control->localAddress(), 0)) {
    return Fail(FtpErrors::kProtocol, m_listener->errorString());
  }
  connect(m_listener, &FtpDataListener::Accepted, this, &FtpClient::OnDataAccepted);
  // The transfer command follows only a positive reply to PORT or EPRT; the data socket arrives
  // later through OnDataAccepted.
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
  // The socket goes to the control connection's peer, never to the address in the reply, and it
  // exists before the command is sent.
  m_data = new FtpDataSocket(m_control->peerAddress(), static_cast<quint16>(port), this);
  WatchData();
  Send(m_transfer->command, [this](const FtpReply& r) { OnTransferReply(r); });
}

void FtpClient::OnDataAccepted(qintptr descriptor) {
  // The listener goes away on the first accepted connection, so no further one is taken.
  if (m_listener != nullptr) {
    m_listener->deleteLater();
    m_listener = nullptr;
  }
  m_data = new FtpDataSocket(descriptor, this);
  WatchData();
}

void FtpClient::HoldData(bool hold) {
  m_holdData = hold;
  if (m_data != nullptr)
    m_data->Hold(hold);
}

void FtpClient::WatchData() {
  m_data->Hold(m_holdData);
  connect(m_data, &FtpDataSocket::BytesArrived, this, &FtpClient::OnDataBytes);
  connect(m_data, &FtpDataSocket::Closed, this, &FtpClient::OnDataClosed);
  connect(m_data, &FtpDataSocket::Failed, this, &FtpClient::OnDataFailed);
  // Only a store listens for writability, and only once the 1xx reply has set mayWrite; before
  // that no byte is sent.
  if (m_transfer && m_transfer->source != nullptr) {
    connect(m_data, &FtpDataSocket::Writable, this, &FtpClient::OnDataWritable);
    m_data->WatchWritable(m_transfer->mayWrite);
  }
}

void FtpClient::NoteTransferStart(const FtpReply& reply) {
  // A store may now send, unless every byte went out already or the data connection broke.
  if (m_transfer->source != nullptr) {
    m_transfer->mayWrite = true;
    if (m_data != nullptr)
      m_data->WatchWritable(!m_transfer->allSent && m_transfer->dataError == 0);
    return;
  }
  // A fetch takes its size from a text such as "150 Opening (1234 bytes)", giving total 1234, and
  // only while the total is still unknown; with no match announced stays -1.
  static const QRegularExpression bytes(QStringLiteral(R"(\((\d+) bytes\))"));
  const QRegularExpressionMatch m = bytes.match(reply.Text());
  bool ok = false;
  const qint64 announced = m.hasMatch() ? m.captured(1).toLongLong(&ok) : -1;
  if (ok && m_transfer->total < 0)
    m_transfer->total = announced;
}

void FtpClient::OnDataBytes(const QByteArray& bytes) {
  if (m_data == nullptr || !m_transfer || bytes.isEmpty())
    return;
  if (m_transfer->source != nullptr)
    return;  // a store's data connection carries nothing back
  Touch();
  Transfer& transfer = *m_transfer;
  // For a listing the limits are checked before the bytes are added, so no more than kMaxBytes is
  // ever held.
  if (!transfer.sink) {
    transfer.lines += bytes.count('\n');
    if (transfer.listing.size() + bytes.size() > FtpListingLimits::kMaxBytes ||
        transfer.lines > FtpListingLimits::kMaxLines) {
      return FailAndResync(FtpErrors::kOverLimit,
                           tr("The listing is longer than %1 bytes or %2 lines.")
                               .arg(FtpListingLimits::kMaxBytes)
                               .arg(FtpListingLimits::kMaxLines));
    }
    transfer.received += bytes.size();
    transfer.listing.append(bytes);
    return;
  }
  // Text mode may turn each LF into CR LF, so it gets twice the announced size.
  const qint64 allowed = transfer.total < 0   ? -1
                         : transfer.byteExact ? transfer.total
                                              : 2 * transfer.total;
  if (allowed >= 0 && transfer.received + bytes.size() > allowed) {
    return FailAndResync(
        FtpErrors::kOverLimit,
        tr("The server sent more than the %1 bytes it announced.").arg(transfer.total));
  }
  if (!transfer.dataFlowing) {
    // From here the file's own bytes keep the call alive, as long as they
    // keep coming within the silence time-out.
    transfer.dataFlowing = true;
    m_deadline->stop();
  }
  transfer.received += bytes.size();
  if (!transfer.sink->Write(bytes))
    return FailAndResync(FtpErrors::kLocalFile, transfer.sink->ErrorText());
  emit Progress(FtpOperation::kFetch, FtpStatus::kUnderWay, QString(), transfer.received,
                transfer.total);
}

void FtpClient::OnDataClosed() {
  if (m_data == nullptr || !m_transfer)
    return;
  m_transfer->dataClosed = true;
  // For a store, the server closing the data connection goes to OnStoreEnded, which ignores it
  // once allSent and otherwise waits for the final reply.
  if (m_transfer->source != nullptr) {
    return OnStoreEnded(FtpErrors::kShortTransfer,
                        tr("The server ended the data connection after %1 of the %2 bytes.")
                            .arg(m_transfer->received)
                            .arg(m_transfer->total));
  }
  // A file's final reply gets a deadline of its own; a listing stays within
  // the one of its command.
  if (!m_transfer->finalReplyOk && m_transfer->dataFlowing)
    StartDeadline();
  // A fetch or listing completes here only if the final reply came first; otherwise
  // OnTransferReply completes it.
  CompleteTransferIfDone();
}

void FtpClient::OnDataFailed(int error, const QString& text) {
  if (m_data == nullptr)
    return;
  // A store's data failure is held for the final reply, which says why; a fetch or listing fails
  // at once.
  if (m_transfer && m_transfer->source != nullptr)
    return OnStoreEnded(error, text);
  FailAndResync(error, text);
}

void FtpClient::OnTransferReply(const FtpReply& reply) {
  if (!reply.IsPositive()) {
    CloseData();
    return FailOnReply(reply);
  }
  // Kept so that CompleteTransferIfDone can finish on whichever of the reply and the data side
  // comes last.
  m_transfer->finalReplyOk = true;
  m_transfer->finalText = reply.Text();
  if (m_transfer->source != nullptr && !m_transfer->allSent) {
    // The server calls the file complete, but not every byte went out.
    CloseData();
    const int error =
        m_transfer->dataError != 0 ? m_transfer->dataError : FtpErrors::kShortTransfer;
    const QString text = m_transfer->dataError != 0
                             ? m_transfer->dataText
                             : tr("The server ended the transfer after %1 of the %2 bytes.")
                                   .arg(m_transfer->received)
                                   .arg(m_transfer->total);
    return Fail(error, text);
  }
  CompleteTransferIfDone();
}

// Finishes only when both halves are done: the positive final reply, and for a store every byte
// sent, or for a fetch or listing the data connection closed. Each half calls this, and the later
// one finishes.
void FtpClient::CompleteTransferIfDone() {
  if (m_transfer->source != nullptr) {
    if (!m_transfer->finalReplyOk || !m_transfer->allSent)
      return;
    CloseData();
    const QString text = m_transfer->finalText;  // Finish ends the transfer
    return Finish(text, m_transfer->received, m_transfer->total);
  }
  if (!m_transfer->finalReplyOk || !m_transfer->dataClosed)
    return;
  CloseData();
  const QString text = m_transfer->finalText;
  if (!m_transfer->sink) {
    // The listing's bytes are moved out, decoded from Windows-1252 and parsed into m_listing
    // before Finish reports the command done.
    const QByteArray bytes = std::move(m_transfer->listing);
    m_transfer->listing = QByteArray();
    m_listing = ParseListing(DecodeWire(bytes));
    return Finish(text);
  }
  const qint64 received = m_transfer->received;
  if (m_transfer->byteExact && m_transfer->total >= 0 && received != m_transfer->total) {
    return Fail(FtpErrors::kShortTransfer, tr("%1 of the %2 bytes the server announced arrived.")
                                               .arg(received)
                                               .arg(m_transfer->total));
  }
  if (!m_transfer->sink->Commit())
    return Fail(FtpErrors::kLocalFile, m_transfer->sink->ErrorText());
  // An unknown total is reported as the bytes received.
  Finish(text, received, m_transfer->total < 0 ? received : m_transfer->total);
}

void FtpClient::CloseData() {
  if (m_data != nullptr) {
    // The socket's signals are cut first, so its teardown cannot call back into this client.
    m_data->disconnect(this);
    // A store cut short ends in a reset, which no server takes for the end of the file.
    if (m_transfer && m_transfer->source != nullptr && !m_transfer->allSent)
      m_data->Reset();
    m_data->Abort();
    m_data->deleteLater();
    m_data = nullptr;
  }
  // An active-mode listener that never accepted a connection is closed and removed as well.
  if (m_listener != nullptr) {
    m_listener->disconnect(this);
    m_listener->close();
    m_listener->deleteLater();
    m_listener = nullptr;
  }
}

}  // namespace tolvar::remote
