// SPDX-License-Identifier: MIT
#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace tolvar {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kRandomLetters = 8;

// A name beside `path` inside `dirFd` that no file has yet, opened
// exclusively with the mode a plain create would give (0666 less the umask);
// -1 with errno set.
int CreateBeside(int dirFd, const std::string& path, std::string& name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  // The final name may already be as long as a name can be.
  const size_t slash = path.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t room = NAME_MAX - kTemporaryMark.size() - kRandomLetters;
  const std::string stem = path.substr(0, base + std::min(path.size() - base, room));
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem;
    name += kTemporaryMark;
    uint64_t bits = random();
    for (size_t i = 0; i < kRandomLetters; ++i, bits /= kLetters.size())
      name += kLetters[bits % kLetters.size()];
    const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// Renames `from` to `to` inside `dirFd` unless something has that name;
// -1 with errno EEXIST when something does.
int RenameIfFree(int dirFd, const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return -1;
#endif
  // A file system without the flag: look first.
  struct stat st {};
  if (::fstatat(dirFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(dirFd, from.c_str(), dirFd, to.c_str());
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  Drop();
}

void ReplacingFile::Drop() {
  const int saved = errno;
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (pending_)
    ::unlinkat(dirFd_, temporary_.c_str(), 0);
  pending_ = false;
  errno = saved;
}

bool ReplacingFile::Open(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;  // rename could never put the file there
    return false;
  }
  dirFd_ = AT_FDCWD;
  path_ = path;
  return Create();
}

bool ReplacingFile::OpenAt(int dirFd, const std::string& name) {
  dirFd_ = dirFd;
  path_ = name;
  return Create();
}

bool ReplacingFile::Create() {
  fd_ = CreateBeside(dirFd_, path_, temporary_);
  pending_ = fd_ >= 0;
  return pending_;
}

bool ReplacingFile::Commit() {
  return Rename(false);
}

bool ReplacingFile::CommitIfFree() {
  return Rename(true);
}

bool ReplacingFile::Rename(bool onlyIfFree) {
  if (!pending_) {
    errno = EBADF;
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) {
    Drop();
    return false;
  }
  const int renamed = onlyIfFree ? RenameIfFree(dirFd_, temporary_, path_)
                                 : ::renameat(dirFd_, temporary_.c_str(), dirFd_, path_.c_str());
  if (renamed == 0) {
    pending_ = false;
    return true;
  }
  if (!(onlyIfFree && errno == EEXIST))
    Drop();
  return false;
}

bool ReplacingFile::Write(const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplaceFileContent(const std::string& path, const std::string& bytes) {
  ReplacingFile file;
  return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace tolvar
