// SPDX-License-Identifier: MIT
#pragma once
// Where the image writer's bytes go: the files of an XDVDFS image, or a
// compressed container. The writer goes front to back; the bytes it skips
// are zeros.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/RangeCopy.h"

namespace ironloom {

class ImageOutput {
 public:
  virtual ~ImageOutput() = default;

  // Writes `bytes` at image offset `at`, which lies at or after the end of
  // every earlier write. False with failure() set.
  virtual bool Put(uint64_t at, std::span<const unsigned char> bytes) = 0;
  // Copies `size` bytes of `source` from `from` to image offset `at`.
  virtual tolvar::CopyOutcome Copy(tolvar::ByteSource& source, uint64_t from, uint64_t at,
                                   uint64_t size,
                                   const std::function<void(uint64_t)>& progress) = 0;
  // The image ends at `imageBytes`. False with failure() set.
  virtual bool Finish(uint64_t imageBytes) = 0;

  // Why the last write failed.
  const std::string& failure() const { return failure_; }

 protected:
  std::string failure_;
};

}  // namespace ironloom
