// SPDX-License-Identifier: MIT
#pragma once
// Copies byte ranges between files at explicit offsets: in the kernel where it
// can (through a pipe where PipeCopier::Worth says so, else copy_file_range),
// else through a buffer. (Two threads copying into one
// image gain nothing: writes to one file serialise on its inode.)
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/PipeCopy.h"

namespace ironloom {

enum class CopyStatus {
  kOk,
  kSourceEnded,  // the source held fewer bytes than asked for
  kFailed,       // read or write error; errno-style code in CopyOutcome
};

struct CopyOutcome {
  CopyStatus status = CopyStatus::kOk;
  int error = 0;
};

class RangeCopier {
 public:
  // Copies `length` bytes of `src` from `srcOffset` into `dst` at
  // `dstOffset`. `progress(bytesDone)` is called after each 1 MiB chunk.
  CopyOutcome CopyFile(int src, uint64_t srcOffset, int dst, uint64_t dstOffset, uint64_t length,
                       const std::function<void(uint64_t)>& progress);

 private:
  CopyOutcome CopyChunk(int src, uint64_t in, int dst, uint64_t out, uint64_t length);

  bool kernelCopy_ = true;
  bool pipeCopy_ = true;
  tolvar::PipeCopier pipe_;
  std::unique_ptr<unsigned char[]> buffer_;  // only for the fallback
};

}  // namespace ironloom
