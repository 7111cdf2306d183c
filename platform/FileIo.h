// SPDX-License-Identifier: MIT
#pragma once
// Whole reads over POSIX file descriptors, and their one owner.
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <utility>

namespace tolvar {

// Owns one open descriptor (or none, -1) and closes it when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Reads until `bytes` is full or the file ends, retrying interrupted and
// short reads: at `offset` when it is given (pread), else at the current
// position. Returns the count read, or -1 on a read error.
ssize_t ReadFully(int fd, std::span<unsigned char> bytes, int64_t offset = -1);

// Waits until what was written through fd is on the disk; false with errno
// set when the device reports a failure.
bool SyncToDisk(int fd);

}  // namespace tolvar
