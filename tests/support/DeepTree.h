// SPDX-License-Identifier: MIT
#pragma once
// A chain of nested folders whose whole path passes the host's path limit
// (the default of 20 levels of 243-byte names is about 4,900 bytes), made
// with *at calls so no path is ever longer than one name.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tolvar::testing {

// Makes the chain below the existing folder `top` with an empty `file` in
// the deepest folder.
inline void MakeDeepTree(const std::filesystem::path& top, int levels = 20, size_t nameLength = 243,
                         const std::string& file = "deep.bin") {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string name(nameLength, 'd');
  for (int i = 0; i < levels && fd >= 0; ++i) {
    const int next = ::mkdirat(fd, name.c_str(), 0755) == 0
                         ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : -1;
    ::close(fd);
    fd = next;
  }
  const int made = fd >= 0 ? ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
  if (fd >= 0)
    ::close(fd);
  if (made < 0)
    throw std::runtime_error("cannot make the deep tree below " + top.string());
  ::close(made);
}

}  // namespace tolvar::testing
