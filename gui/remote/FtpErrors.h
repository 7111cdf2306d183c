// SPDX-License-Identifier: MIT
#pragma once
// Error numbers of the FTP, TCP and UDP objects. Socket failures keep the
// numbers users know from the console tools; a refused command reports the
// server's reply code (550, 500, ...).
#include <QAbstractSocket>

namespace tolvar::remote::FtpErrors {

constexpr int kInvalidArgument =
    10022;  // refused before sending: CR/LF, not Windows-1252, a refused path
constexpr int kInProgress = 10036;         // another call of the same object is running
constexpr int kConnectionReset = 10054;    // dropped by the server, or the log-in refused
constexpr int kNotConnected = 10057;       // no control connection
constexpr int kTimedOut = 10060;           // the server did not answer within Timeout
constexpr int kConnectionRefused = 10061;  // nothing listens on that port
constexpr int kHostNotFound = 11001;       // the address does not resolve
constexpr int kCancelled = 11103;          // Abort or Close ended the call
constexpr int kLocalFile = 11105;          // the local target cannot be written
constexpr int kProtocol = 11106;           // a reply the client cannot use
// The server sent more than a limit allows (a reply, a listing, a file
// beyond its announced size); the call fails and nothing of it is kept.
constexpr int kOverLimit = 11107;
// A file ended before the size the server announced for it.
constexpr int kShortTransfer = 11108;

// The number of a Qt socket failure.
int FromSocketError(QAbstractSocket::SocketError error);

}  // namespace tolvar::remote::FtpErrors
