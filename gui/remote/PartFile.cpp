// SPDX-License-Identifier: MIT
#include "gui/remote/PartFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace tolvar::remote {

// Stores the text for the current errno and returns false, so each call below can end in `||
// Failed()` and still pass its own result on.
bool PartFile::Failed() {
  m_error = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

bool PartFile::Open(const QString& path) {
  // The path is encoded with the local file-name encoding before it is handed over.
  return m_file.Open(QFile::encodeName(path).toStdString()) || Failed();
}

bool PartFile::Write(const char* data, qint64 size) {
  return m_file.Write(data, static_cast<size_t>(size)) || Failed();
}

bool PartFile::Commit() {
  return m_file.Commit() || Failed();
}

}  // namespace tolvar::remote
