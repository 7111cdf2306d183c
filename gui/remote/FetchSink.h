// SPDX-License-Identifier: MIT
#pragma once
// Where FtpClient::Fetch puts a file's bytes when the caller writes them
// itself rather than naming a local file.
#include <QByteArray>
#include <QString>

namespace tolvar::remote {

class FetchSink {
 public:
  virtual ~FetchSink() = default;
  // False ends the fetch with FtpErrors::kLocalFile and ErrorText.
  virtual bool Write(const QByteArray& bytes) = 0;
  // All bytes have come and their count is the one announced.
  virtual bool Commit() = 0;
  virtual QString ErrorText() const = 0;
};

}  // namespace tolvar::remote
