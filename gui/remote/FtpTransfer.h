// SPDX-License-Identifier: MIT
#pragma once
// One data transfer of FtpClient (a listing or a file fetch); private to the
// client's two source files.
#include <QByteArray>
#include <QString>

#include <memory>

#include "gui/remote/FetchSink.h"
#include "gui/remote/FtpClient.h"

namespace tolvar::remote {

struct FtpClient::Transfer {
  QByteArray command;               // "LIST" or "RETR <name>"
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
};

}  // namespace tolvar::remote
