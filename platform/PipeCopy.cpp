// SPDX-License-Identifier: MIT
#include "platform/PipeCopy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvar {
namespace {

// One pipe of this size moves a whole copy piece per pair of calls.
constexpr int kPipeBytes = 1 << 20;

}  // namespace

PipeCopier::~PipeCopier() {
  Close();
}

bool PipeCopier::Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
         error == ESPIPE || error == EXDEV;
}

bool PipeCopier::Worth(off_t in, off_t out, uint64_t length, int destination) {
  if (length < (64u << 10))
    return false;
  if (in % kPageBytes != 0 || out % kPageBytes != 0)
    return true;
  if (alignedToo_ < 0) {
    struct statfs fs {};
    alignedToo_ = ::fstatfs(destination, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC ? 1 : 0;
  }
  return alignedToo_ == 1;
}

bool PipeCopier::Open() {
  if (read_ >= 0)
    return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return false;
  read_ = fds[0];
  write_ = fds[1];
  // A smaller pipe (limited by the system) still works, in more steps.
  int size = ::fcntl(write_, F_SETPIPE_SZ, kPipeBytes);
  if (size < 0)
    size = ::fcntl(write_, F_GETPIPE_SZ);
  capacity_ = size > 0 ? static_cast<size_t>(size) : 65536;
  return true;
}

void PipeCopier::Close() {
  if (read_ >= 0) {
    ::close(read_);
    ::close(write_);
  }
  read_ = write_ = -1;
}

ssize_t PipeCopier::Copy(int in, off_t* inOff, int out, off_t* outOff, size_t length) {
  if (!Open())
    return -1;
  ssize_t filled;
  do {
    filled = ::splice(in, inOff, write_, nullptr, std::min(length, capacity_), SPLICE_F_MOVE);
  } while (filled < 0 && errno == EINTR);
  if (filled <= 0)
    return filled;
  for (auto left = static_cast<size_t>(filled); left > 0;) {
    const ssize_t n = ::splice(read_, nullptr, out, outOff, left, SPLICE_F_MOVE);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // What is left in the pipe belongs to no later range.
      const int error = n < 0 ? errno : EIO;
      Close();
      errno = error;
      return -1;
    }
    left -= static_cast<size_t>(n);
  }
  return filled;
}

}  // namespace tolvar
