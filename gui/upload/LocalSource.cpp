// SPDX-License-Identifier: MIT
#include "gui/upload/LocalSource.h"

#include <QObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileIo.h"

namespace tolvar::upload {
namespace {

QString SystemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

class LocalReader final : public UploadReader {
 public:
  LocalReader(FileDescriptor fd, const QString& path) : m_fd(std::move(fd)), m_path(path) {}

  // Reads at `offset` without moving the descriptor's file position, and tries again when a signal
  // interrupts the call. It returns the byte count (0 at end of file), or -1 after keeping errno
  // for Problem.
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    for (;;) {
      const ssize_t got = ::pread(m_fd.get(), out.data(), out.size(), static_cast<off_t>(offset));
      if (got >= 0)
        return got;
      if (errno != EINTR) {
        m_error = errno;
        return -1;
      }
    }
  }
  int NativeHandle() const override { return m_fd.get(); }
  QString Problem() const override { return m_path + QStringLiteral(": ") + SystemText(m_error); }

 private:
  FileDescriptor m_fd;
  QString m_path;
  // Stays EIO until a read fails, so Problem always has a cause to show.
  int m_error = EIO;
};

}  // namespace

// Keeps m_local parallel to the base list: entry i belongs to item i, which Origin and Open rely
// on.
void LocalSource::AddLocal(const UploadItem& item, const QString& local) {
  Add(item);
  m_local.push_back(local);
}

QString LocalSource::Origin(int index) const {
  // An index out of range gives an empty path.
  return index >= 0 && size_t(index) < m_local.size() ? m_local[size_t(index)] : QString();
}

std::unique_ptr<UploadReader> LocalSource::Open(int index, QString* error) const {
  const QString path = Origin(index);
  // O_CLOEXEC keeps the descriptor out of child processes. O_NOCTTY stops a terminal device from
  // becoming the controlling terminal.
  FileDescriptor fd(::open(path.toStdString().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  // fstat on the open descriptor checks the very file that will be read, not whatever the path
  // names later.
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    *error = path + QStringLiteral(": ") + SystemText(errno);
    return nullptr;
  }
  // What was listed is what is checked and announced: a file that changed
  // since could not arrive as listed.
  if (!S_ISREG(st.st_mode) || st.st_size != Items()[size_t(index)].size) {
    *error =
        path + QStringLiteral(": ") +
        QObject::tr("the file changed after the upload was prepared (%1 bytes listed, %2 now).")
            .arg(Items()[size_t(index)].size)
            .arg(qint64(st.st_size));
    return nullptr;
  }
  // The reader takes over the descriptor, so the file stays open for as long as the reader lives.
  return std::make_unique<LocalReader>(std::move(fd), path);
}

}  // namespace tolvar::upload
