/*
 * Opens an image file or block device read-only and serves reads at byte offsets from it, with its
 * size found by seeking to the end. A memory-backed device answers the same reads from a byte
 * buffer, counts every read, and fails any read whose end passes a set limit.
 */
#include "extractor/ImageDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileIo.h"

namespace unloom {

std::unique_ptr<FileImageDevice> FileImageDevice::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st {};
  // A folder opens but cannot be read as an image, so it is refused; the descriptor is closed here
  // because no device owns it yet.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Block devices report no size through stat; seeking to the end works for
  // both them and plain files.
  uint64_t size = kUnknownSize;
  // When seeking fails the size stays kUnknownSize rather than failing the open.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end >= 0)
    size = static_cast<uint64_t>(end);
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return std::unique_ptr<FileImageDevice>(new FileImageDevice(fd, size));
}

FileImageDevice::~FileImageDevice() {
  ::close(fd_);
}

int64_t FileImageDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  return tolvar::ReadFully(fd_, out, static_cast<int64_t>(offset));
}

int64_t MemoryImageDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  ++reads_;
  // The limit is checked before the end of data, so a read crossing it fails whole: with failFrom_
  // 100, 8 bytes at offset 96 end at 104 and return -1.
  if (offset + out.size() > failFrom_)
    return -1;
  if (offset >= bytes_.size())
    return 0;
  // Reads near the end come back short: with 10 bytes held, 4 asked at offset 8 copy 2 and return
  // 2.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return static_cast<int64_t>(n);
}

}  // namespace unloom
