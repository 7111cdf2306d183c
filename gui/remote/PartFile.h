// SPDX-License-Identifier: MIT
#pragma once
// A downloaded file: written beside its final name and renamed over it only
// once complete, so an interrupted transfer never leaves a short file under
// that name, and a link standing there is replaced, never written through.
// Not synced to disk file by file: for a small file that would cost more
// than its transfer.
#include <QString>

#include "platform/ReplacingFile.h"

namespace tolvar::remote {

class PartFile {
 public:
  // False when the file cannot be made (also when `path` is a folder);
  // ErrorText says why.
  bool Open(const QString& path);
  bool Write(const char* data, qint64 size);
  bool Commit();
  const QString& ErrorText() const { return m_error; }

 private:
  bool Failed();

  ReplacingFile m_file;
  QString m_error;
};

}  // namespace tolvar::remote
