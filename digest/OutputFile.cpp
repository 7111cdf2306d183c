// SPDX-License-Identifier: MIT
#include "OutputFile.h"

#include <unistd.h>

#include <cerrno>

namespace tolvar::digest {

// open_ holds whether ReplacingFile::Open succeeded; Append and Close depend on it, and IsOpen
// reports it.
OutputFile::OutputFile(const std::filesystem::path& path) : open_(file_.Open(path.string())) {}

OutputFile::~OutputFile() {
  Close();
}

bool OutputFile::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write leaves the rest in `bytes`, so the loop writes again. EINTR retries; an error
    // or a zero-byte write returns false, possibly after part was written.
    const ssize_t n = ::write(file_.fd(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Close() {
  if (!open_)
    return true;
  // Cleared before Commit, so the destructor's Close after an explicit one returns true without
  // committing twice.
  open_ = false;
  return file_.Commit();
}

}  // namespace tolvar::digest
