// SPDX-License-Identifier: MIT
#pragma once
// Where an image's bytes come from: an image file or a block device, or bytes
// in memory for tests and the fuzzer. Offsets are bytes from the start of the
// device, 64-bit, so images above 4 GiB read correctly.
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "platform/RangeCopy.h"

namespace image {

// The one seam every kind of image source plugs into: the reads at byte
// offsets (ReadAt) and, where the bytes lie in one file, the descriptor the
// kernel copies from (NativeHandle) come from tolvar::ByteSource. A source
// without a descriptor, such as a compressed container, only reads.
class ImageDevice : public tolvar::ByteSource {
 public:
  // Length in bytes; kUnknownSize when the device cannot tell.
  virtual uint64_t Size() const = 0;

  // Whether the file of device and inode `st` holds some of the image's
  // bytes, for a source whose files NativeHandle does not give.
  virtual bool HoldsFile(const struct stat& st) const {
    (void)st;
    return false;
  }

  // Where the bytes from `offset` on (at most `length`) lie unchanged in an
  // open file, for a source whose NativeHandle is -1: `before` bytes that do
  // not, then `bytes` at `fileOffset` in `fd`. None (all `before`) here.
  struct Verbatim {
    uint64_t before = 0;
    int fd = -1;
    uint64_t fileOffset = 0;
    uint64_t bytes = 0;
  };
  virtual Verbatim VerbatimAt(uint64_t offset, uint64_t length) const {
    (void)offset;
    return {length};
  }

  static constexpr uint64_t kUnknownSize = UINT64_MAX;
};

class FileImageDevice final : public ImageDevice {
 public:
  // Empty when the path does not exist or cannot be read, and for anything
  // but a regular file or a block device (a folder, a FIFO, a socket, a
  // character device).
  static std::unique_ptr<FileImageDevice> Open(const std::string& path);
  uint64_t Size() const override { return size_; }
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override;
  int NativeHandle() const override { return fd_.get(); }

 private:
  FileImageDevice(tolvar::FileDescriptor fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
  tolvar::FileDescriptor fd_;
  uint64_t size_;
};

// The parts of a split image read as one image: "<name>.1.iso",
// "<name>.2.iso", ... Every part but the last is as long as the first.
class SplitImageDevice final : public ImageDevice {
 public:
  explicit SplitImageDevice(std::vector<std::unique_ptr<FileImageDevice>> parts);

  uint64_t Size() const override { return size_; }
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override;

 private:
  std::vector<std::unique_ptr<FileImageDevice>> parts_;
  uint64_t partSize_;
  uint64_t size_ = 0;
};

// 4 GiB minus one sector: the largest whole-sector file FAT32 and FATX hold,
// the size of every part of a split image but the last.
inline constexpr uint64_t kSplitPartBytes = (uint64_t{1} << 32) - 2048;

// The name of part `n` (from 1) of the split image whose first part is
// `firstPart`, or empty when `firstPart` is not named "<name>.1.iso".
std::string SplitPartName(const std::string& firstPart, unsigned n);

enum class OpenStatus {
  kOpened,
  kCannotOpen,   // error holds the errno when the system gave one
  kNotAnImage,   // a FIFO, a socket or a character device
  kPartShort,    // a part of a split image is shorter than its share
  kPartLong,     // ... or longer
  kPartMissing,  // the recorded size needs a part that is not there
  kPartExtra,    // a part follows the one the recorded size ends in
};

struct OpenedImage {
  std::unique_ptr<ImageDevice> device;  // only with kOpened
  OpenStatus status = OpenStatus::kOpened;
  int error = 0;
  unsigned part = 0;  // the split image's part concerned (from 1)
};

// The image size sector 16 records, when it holds an ISO 9660 descriptor in
// front of a volume at the start. In a full disc dump sector 16 belongs to
// the video partition and tells nothing of the whole.
std::optional<uint64_t> RecordedSize(ImageDevice& device);

// Opens an image file or device, or all parts of a split image given its
// first part ("<name>.1.iso").
OpenedImage OpenImageDevice(const std::string& path);

// Serves a byte vector; optionally fails every read that reaches `failFrom`,
// standing in for a damaged disc.
class MemoryImageDevice final : public ImageDevice {
 public:
  explicit MemoryImageDevice(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  uint64_t Size() const override { return bytes_.size(); }
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override;

  void FailReadsFrom(uint64_t offset) { failFrom_ = offset; }
  uint64_t reads() const { return reads_; }

 private:
  std::vector<unsigned char> bytes_;
  uint64_t failFrom_ = UINT64_MAX;
  uint64_t reads_ = 0;
};

}  // namespace image
