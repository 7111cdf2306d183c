#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tolvar {
namespace {

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  std::vector<char> name(path.begin(), path.end());
  for (char c : std::string_view(".tmp-XXXXXX"))
    name.push_back(c);
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0)
    return false;
  temporary_ = name.data();
  // mkostemp creates the file for its owner alone; give it the mode a plain
  // create would.
  (void)::fchmod(fd_, CreationMode());
  return true;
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

bool ReplaceFileContent(const std::string& path, const std::string& bytes) {
  ReplacingFile file;
  if (!file.Open(path))
    return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return file.Commit();
}

}  // namespace tolvar
