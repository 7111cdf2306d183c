// SPDX-License-Identifier: MIT
#include "PartSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileIo.h"

namespace container {

namespace {

// The size is fixed when the file is opened, so reads past that size fail even if the file grows
// later.
class FilePart final : public PartSource {
 public:
  FilePart(tolvar::FileDescriptor fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    // The second test is written as a subtraction only after `offset <= size_` is checked, so it
    // cannot wrap. With size 100, reading 20 bytes at offset 90 fails.
    if (offset > size_ || out.size() > size_ - offset)
      return false;
    // A short read counts as failure: ReadFully must return exactly out.size().
    return tolvar::ReadFully(fd_.get(), out, static_cast<int64_t>(offset)) ==
           static_cast<ssize_t>(out.size());
  }
  int Descriptor() const override { return fd_.get(); }

 private:
  tolvar::FileDescriptor fd_;
  uint64_t size_;
};

class MemoryPartSource final : public PartSource {
 public:
  explicit MemoryPartSource(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
      return false;
    if (out.empty())
      return true;  // an empty part has no bytes to copy from
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace

std::unique_ptr<PartSource> OpenFilePart(const std::string& path, std::string& error) {
  tolvar::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A missing file returns null with `error` left untouched, which callers read as "no such part".
  // Any other open failure also sets `error`.
  if (!fd) {
    if (errno != ENOENT)
      error = path + ": cannot open: " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // Directories, devices and failed fstat calls are all rejected the same way.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return nullptr;
  }
  return std::make_unique<FilePart>(std::move(fd), static_cast<uint64_t>(st.st_size));
}

std::unique_ptr<PartSource> MemoryPart(std::vector<unsigned char> bytes) {
  return std::make_unique<MemoryPartSource>(std::move(bytes));
}

}  // namespace container
