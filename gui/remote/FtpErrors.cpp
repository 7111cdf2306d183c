// SPDX-License-Identifier: MIT
#include "gui/remote/FtpErrors.h"

namespace tolvar::remote::FtpErrors {

int FromSocketError(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return kConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
      return kHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
      return kTimedOut;
    // Only refused, unresolved and timed-out connections keep their own numbers; every other Qt
    // failure, a remote close included, reports as kConnectionReset.
    default:
      return kConnectionReset;
  }
}

}  // namespace tolvar::remote::FtpErrors
