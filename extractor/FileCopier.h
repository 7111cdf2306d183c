// SPDX-License-Identifier: MIT
#pragma once
// Copies one file's bytes from the image into a new host file, in pieces of
// 1 MiB. From an image file the bytes move inside the kernel and holes of a
// sparse image stay holes; other devices go through the copy buffer.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/ImageDevice.h"
#include "platform/RangeCopy.h"
#include "platform/ReplacingFile.h"

namespace unloom {

inline constexpr uint64_t kCopyPieceBytes = tolvar::RangeCopier::kPieceBytes;

enum class FileCopyStatus {
  kDone,
  kCannotCreate,
  kIsInput,  // the target is the image being read; left alone
  kReadError,
  kWriteError,
};

struct FileCopyOutcome {
  FileCopyStatus status = FileCopyStatus::kDone;
  int error = 0;  // errno of the failure, 0 when none is known
};

class FileCopier {
 public:
  // Called after each piece with the bytes done and the file's size.
  using ProgressFn = std::function<void(uint64_t done, uint64_t size)>;

  // `device` must outlive the copier.
  FileCopier(image::ImageDevice& device, ProgressFn progress);

  // Writes `size` bytes from device offset `offset` as a new file beside
  // `name` inside the folder `dirFd`, and renames it to `name` once complete;
  // a signal that ends the program meanwhile removes it (InterruptCleanup).
  // Whatever `name` was before (a file, a hard link, a FIFO) is replaced,
  // never opened, so its other names keep their bytes; a symbolic link, a
  // folder and the input image itself are left alone and refused. On a read
  // or write error the file keeps what was written.
  FileCopyOutcome Copy(uint64_t offset, uint64_t size, int dirFd, const std::string& name);

 private:
  // Copies [from, from + n) of the image to `out` at `outAt`.
  FileCopyOutcome CopyRange(int out, uint64_t from, uint64_t n, uint64_t outAt);
  FileCopyOutcome CopyFrom(tolvar::ByteSource& source, uint64_t from, int out, uint64_t outAt,
                           uint64_t n);
  // Renames the written file to `name`, or says why not.
  FileCopyOutcome Place(tolvar::ReplacingFile& file, int dirFd, const std::string& name);
  // Bytes [start, end) of the image holding data.
  struct Extent {
    uint64_t start = 0;
    uint64_t end = 0;
  };
  // The data extent at or after `at`, as far as the image file tells; from
  // `at` to the end when it cannot tell; start UINT64_MAX when only a hole
  // follows.
  Extent DataExtentFrom(uint64_t at);

  bool IsInput(const struct stat& st) const;

  image::ImageDevice& device_;
  bool inputKnown_ = false;
  dev_t inputDevice_ = 0;
  ino_t inputInode_ = 0;
  ProgressFn progress_;
  tolvar::RangeCopier copier_;
  bool holesKnown_;
  Extent extent_;  // the last extent the image file reported
};

}  // namespace unloom
