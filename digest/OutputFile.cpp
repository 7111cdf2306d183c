#include "OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvar::digest {

OutputFile::OutputFile(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) {}

OutputFile::~OutputFile() {
  Close();
}

bool OutputFile::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(written_));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    written_ += static_cast<std::uint64_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0)
    return true;
  bool ok = ::ftruncate(fd_, static_cast<off_t>(written_)) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  return ok;
}

}  // namespace tolvar::digest
