// SPDX-License-Identifier: MIT
#include "layoutfile/LayoutFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "platform/FileIo.h"
#include "platform/ReplacingFile.h"

namespace layoutfile {

// Reads and replaces layout files as raw bytes, putting the strerror text in error on failure.
// Reading refuses anything but a regular file, and writing hands the whole content to
// ReplaceFileContent.
bool ReadLayoutFile(const std::string& path, std::string& bytes, std::string& error) {
  // Not blocking, so that a FIFO named as a layout is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISREG(st.st_mode) ? std::strerror(errno) : "Not a regular file";
    ::close(fd);
    return false;
  }
  // Sized from fstat; the resize after the read trims to the bytes actually read, should the file
  // have shrunk.
  bytes.resize(static_cast<size_t>(st.st_size));
  const ssize_t n = tolvar::ReadFully(
      fd, std::span<unsigned char>(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
  // errno is saved before close, which may change it.
  const int saved = errno;
  ::close(fd);
  if (n < 0) {
    error = std::strerror(saved);
    return false;
  }
  bytes.resize(static_cast<size_t>(n));
  return true;
}

bool WriteLayoutFile(const std::string& path, const std::string& bytes, std::string& error) {
  if (tolvar::ReplaceFileContent(path, bytes))
    return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace layoutfile
