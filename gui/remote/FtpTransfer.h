// SPDX-License-Identifier: MIT
#pragma once
// One data transfer of FtpClient (a listing, a file fetch or a store);
// private to the client's source files.
#include <QByteArray>
#include <QString>

#include <memory>

#include "gui/remote/FetchSink.h"
#include "gui/remote/FtpClient.h"
#include "platform/RangeCopy.h"

namespace tolvar::remote {

struct FtpClient::Transfer {
  QByteArray command;               // "LIST", "RETR <name>" or "STOR <name>"
  std::unique_ptr<FetchSink> ownSink;  // a fetch to a named file
  FetchSink* sink = nullptr;           // the fetch target; null for a listing
  bool byteExact = false;           // TYPE I: the bytes are the file's, one for one
  QByteArray listing;               // the listing's bytes
  qint64 lines = 0;                 // line ends in `listing`
  qint64 received = 0;              // bytes
  qint64 total = -1;                // bytes; below 0 when unknown
  bool dataFlowing = false;         // a byte of the file arrived
  bool finalReplyOk = false;
  bool dataClosed = false;
  QString finalText;
  // A store: `total` bytes of `source` from `from`; `received` counts the
  // bytes sent.
  ByteSource* source = nullptr;
  qint64 from = 0;
  bool mayWrite = false;   // the server announced the transfer (1xx)
  bool allSent = false;    // every byte was sent and the sending side closed
  QByteArray buffer;       // read from the source, not yet all sent
  qsizetype bufferAt = 0;  // the first byte of `buffer` not yet sent
  int dataError = 0;       // the data connection broke before allSent
  QString dataText;
};

}  // namespace tolvar::remote
