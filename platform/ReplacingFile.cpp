#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string_view>

namespace tolvar {
namespace {

// A name beside `path` that no file has yet, opened exclusively with the
// mode a plain create would give (0666 less the umask); -1 with errno set.
int CreateBeside(const std::string& path, std::string& name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + ".tmp-";
    uint64_t bits = random();
    for (int i = 0; i < 8; ++i, bits /= kLetters.size())
      name += kLetters[bits % kLetters.size()];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) {
    const int saved = errno;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    errno = saved;
  }
}

bool ReplacingFile::Open(const std::string& path) {
  path_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;  // rename could never put the file there
    return false;
  }
  fd_ = CreateBeside(path, temporary_);
  return fd_ >= 0;
}

bool ReplacingFile::Commit() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temporary_.c_str());
    errno = saved;
    return false;
  }
  return true;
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
