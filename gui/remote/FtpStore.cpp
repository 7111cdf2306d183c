// SPDX-License-Identifier: MIT
// The commands that change the console's files: a file stored from a byte
// source over the data connection, and the folder, delete and rename
// commands.
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpDataSocket.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpTransfer.h"

namespace tolvar::remote {
namespace {

// Bytes read from the source at a time, and sends per wake-up, so one fast
// connection cannot keep the user interface from its events.
constexpr qint64 kSendChunk = 256 * 1024;
constexpr int kSendsPerWake = 16;

}  // namespace

bool FtpClient::PathWire(const QString& path, QByteArray* wire) {
  if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')) || !Encode(path, wire)) {
    return Refuse(FtpErrors::kInvalidArgument, tr("The path cannot be sent."));
  }
  if (const QString problem = ConsolePathProblem(path); !problem.isEmpty())
    return Refuse(FtpErrors::kInvalidArgument, path + QStringLiteral(": ") + problem);
  return true;
}

bool FtpClient::PathCommand(int operation, const QByteArray& verb, const QString& path) {
  QByteArray wire;
  if (!PathWire(path, &wire))
    return false;
  return Start(operation, [=, this] {
    Send(verb + ' ' + wire, [this](const FtpReply& r) {
      if (!r.IsPositive())
        return FailOnReply(r);
      Finish(r.Text());
    });
  });
}

bool FtpClient::MakeFolder(const QString& folder) {
  return PathCommand(FtpOperation::kMakeFolder, "MKD", folder);
}

bool FtpClient::RemoveFolder(const QString& folder) {
  return PathCommand(FtpOperation::kRemoveFolder, "RMD", folder);
}

bool FtpClient::Delete(const QString& file) {
  return PathCommand(FtpOperation::kDelete, "DELE", file);
}

bool FtpClient::Rename(const QString& from, const QString& to) {
  QByteArray fromWire, toWire;
  if (!PathWire(from, &fromWire) || !PathWire(to, &toWire))
    return false;
  return Start(FtpOperation::kRename, [=, this] {
    Send("RNFR " + fromWire, [=, this](const FtpReply& r) {
      if (r.code != 350)
        return FailOnReply(r);
      Send("RNTO " + toWire, [this](const FtpReply& t) {
        if (!t.IsPositive())
          return FailOnReply(t);
        Finish(t.Text());
      });
    });
  });
}

bool FtpClient::Store(const QString& remoteFile, ByteSource& source, qint64 size, qint64 from) {
  QByteArray wire;
  if (!PathWire(remoteFile, &wire))
    return false;
  if (size < 0 || from < 0)
    return Refuse(FtpErrors::kInvalidArgument, tr("The byte range cannot be negative."));
  auto transfer = std::make_unique<Transfer>();
  transfer->source = &source;
  transfer->from = from;
  transfer->total = size;
  transfer->byteExact = true;
  auto shared = std::make_shared<std::unique_ptr<Transfer>>(std::move(transfer));
  return Start(FtpOperation::kStore, [=, this] {
    WithType('I', [=, this] { BeginTransfer("STOR " + wire, std::move(*shared)); });
  });
}

void FtpClient::OnDataWritable() {
  if (m_data == nullptr || !m_transfer || m_transfer->source == nullptr)
    return;
  SendData();
}

void FtpClient::SendData() {
  Transfer& t = *m_transfer;
  const qint64 before = t.received;
  for (int i = 0; i < kSendsPerWake && t.received < t.total; ++i) {
    if (t.bufferAt == t.buffer.size()) {
      const qint64 read = t.received;  // everything read so far was sent
      t.buffer.resize(static_cast<qsizetype>(qMin(kSendChunk, t.total - read)));
      errno = 0;
      const int64_t got = t.source->ReadAt(
          static_cast<uint64_t>(t.from + read),
          std::span(reinterpret_cast<unsigned char*>(t.buffer.data()), t.buffer.size()));
      if (got < 0) {
        const int error = errno != 0 ? errno : EIO;  // a source that gave no reason
        return FailAndResync(FtpErrors::kLocalFile, QString::fromLocal8Bit(std::strerror(error)));
      }
      if (got == 0) {
        return FailAndResync(FtpErrors::kShortTransfer,
                             tr("The file ended after %1 of its %2 bytes.").arg(read).arg(t.total));
      }
      t.buffer.resize(static_cast<qsizetype>(got));
      t.bufferAt = 0;
    }
    const qint64 sent =
        m_data->Send(t.buffer.constData() + t.bufferAt, t.buffer.size() - t.bufferAt);
    if (sent < 0) {
      const int error = errno;
      return OnStoreEnded(error == EPIPE || error == ECONNRESET ? FtpErrors::kConnectionReset
                                                                : FtpErrors::kProtocol,
                          tr("The server reset the data connection."));
    }
    if (sent == 0)
      break;
    t.bufferAt += static_cast<qsizetype>(sent);
    t.received += sent;
  }
  if (t.received > before) {
    Touch();
    if (!t.dataFlowing) {
      // From here the bytes keep the call alive while the server keeps taking them.
      t.dataFlowing = true;
      m_deadline->stop();
    }
  }
  if (t.received == t.total) {
    t.allSent = true;
    t.buffer = QByteArray();
    m_data->EndSending();
    StartDeadline();  // for the server's confirmation
  }
  if (t.received > before || t.allSent) {
    const qint64 sent = t.received;
    const qint64 total = t.total;
    const std::shared_ptr<bool> alive = m_alive;
    emit Progress(FtpOperation::kStore, FtpStatus::kUnderWay, QString(), sent, total);
    if (*alive && m_transfer && m_transfer->source != nullptr && m_transfer->allSent)
      CompleteTransferIfDone();
  }
}

void FtpClient::OnStoreEnded(int error, const QString& text) {
  Transfer& t = *m_transfer;
  if (t.allSent)
    return;  // the server closing after the last byte is the normal end
  // The server's final reply says why (552, 426, ...), within the reply deadline.
  if (t.dataError == 0) {
    t.dataError = error;
    t.dataText = text;
  }
  CloseData();
  StartDeadline();
}

}  // namespace tolvar::remote
