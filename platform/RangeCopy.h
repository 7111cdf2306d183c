// SPDX-License-Identifier: MIT
#pragma once
// Copies byte ranges into a file at explicit offsets: inside the kernel where
// it can (through a pipe where PipeCopier::Worth says so, else
// copy_file_range), else through a buffer. One policy for every program:
// an interrupted call is repeated, a refused kernel copy falls back to the
// next way, and a source that ends early is told apart from a failure.
// (Two threads copying into one file gain nothing: writes to one file
// serialise on its inode.)
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/PipeCopy.h"

namespace tolvar {

// Where copied bytes come from. An image file or a host file can hand the
// kernel its descriptor; anything else (a split set, a compressed container)
// is read at byte offsets.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to out.size() bytes at `offset`. Returns the bytes read, fewer
  // only at the end of the source, or -1 with errno set on a read error.
  virtual int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) = 0;

  // A descriptor the same bytes can be copied from inside the kernel, or -1.
  virtual int NativeHandle() const { return -1; }
};

// The bytes of an open file; the descriptor stays its owner's.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override;
  int NativeHandle() const override { return fd_; }

 private:
  int fd_;
};

enum class CopyStatus {
  kOk,
  kSourceEnded,  // the source held fewer bytes than asked for; error is 0
  kReadFailed,   // error holds the errno
  kWriteFailed,  // error holds the errno
};

struct CopyOutcome {
  CopyStatus status = CopyStatus::kOk;
  int error = 0;

  bool ok() const { return status == CopyStatus::kOk; }
};

class RangeCopier {
 public:
  // Progress is told after each piece of this many bytes.
  static constexpr uint64_t kPieceBytes = 1u << 20;

  RangeCopier() = default;
  RangeCopier(const RangeCopier&) = delete;
  RangeCopier& operator=(const RangeCopier&) = delete;

  // Copies `length` bytes of `source` from `from` into `destination` at
  // `at`; `progress(bytesDone)` after each piece. What was copied before a
  // failure stays written, and on kSourceEnded so do the bytes the source
  // still had.
  CopyOutcome Copy(ByteSource& source, uint64_t from, int destination, uint64_t at, uint64_t length,
                   const std::function<void(uint64_t)>& progress = {});

  // From now on, a piece of zeros read through the buffer is left a hole
  // (the file only grows to its end): only for a destination written new,
  // where a hole reads as zeros.
  void LeaveZerosUnwritten() { leaveZeros_ = true; }

  // A failed kernel copy with this errno is taken over by the buffer: the
  // pair of files cannot be copied that way, but both can still be read and
  // written.
  static bool FallsBack(int error);

 private:
  CopyOutcome CopyPiece(ByteSource& source, uint64_t from, int destination, uint64_t at,
                        uint64_t length);
  CopyOutcome CopyThroughBuffer(ByteSource& source, uint64_t from, int destination, uint64_t at,
                                uint64_t length);

  bool kernelCopy_ = true;
  bool leaveZeros_ = false;
  bool pipeCopy_ = true;
  PipeCopier pipe_;
  std::unique_ptr<unsigned char[]> buffer_;  // only for the fallback
};

}  // namespace tolvar
