// SPDX-License-Identifier: MIT
#include "FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace tolvar {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // A self-move is left alone; otherwise the old descriptor is closed before this one takes the
  // other's, which is left at -1 so its destructor closes nothing.
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

ssize_t ReadFully(int fd, std::span<unsigned char> bytes, int64_t offset) {
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = offset < 0
                          ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                          : ::pread(fd, bytes.data() + filled, bytes.size() - filled,
                                    static_cast<off_t>(offset + static_cast<int64_t>(filled)));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    // At end of file the count so far is returned, which is smaller than bytes.size().
    if (n == 0)
      break;
    filled += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(filled);
}

bool SyncToDisk(int fd) {
  return ::fsync(fd) == 0;
}

}  // namespace tolvar
