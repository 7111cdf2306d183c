// SPDX-License-Identifier: MIT
#pragma once
// Moves file bytes between two offsets through a pipe with splice. Where a
// range starts off a 4 KiB page this stays far cheaper than copy_file_range,
// which on most file systems writes the misaligned pages piece by piece; on a
// file system that copies aligned ranges byte for byte too (ext4), the pipe's
// 1 MiB steps beat copy_file_range's smaller ones there as well.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace tolvar {

inline constexpr off_t kPageBytes = 4096;

class PipeCopier {
 public:
  PipeCopier() = default;
  PipeCopier(const PipeCopier&) = delete;
  PipeCopier& operator=(const PipeCopier&) = delete;
  ~PipeCopier();

  // Moves up to `length` bytes from `in` at `*inOff` to `out` at `*outOff`,
  // advancing both. Returns the bytes moved, 0 at the end of `in`, or -1
  // with errno set; after -1 nothing is known of the range, so a caller
  // starts it again from its own offsets. Unsupported(errno) tells when
  // another way of copying should take over.
  ssize_t Copy(int in, off_t* inOff, int out, off_t* outOff, size_t length);

  static bool Unsupported(int error);

  // A range worth the pipe: long enough that two calls instead of one pay
  // off, and off a page at either end's start or bound for ext4. Elsewhere
  // copy_file_range keeps aligned ranges: it may share the extents instead
  // of copying them. The first look at a destination's file system stands
  // for every later one (one build or extraction writes to one place).
  bool Worth(off_t in, off_t out, uint64_t length, int destination);

 private:
  bool Open();
  void Close();

  int read_ = -1;
  int write_ = -1;
  size_t capacity_ = 0;
  int alignedToo_ = -1;  // unknown until a long aligned range comes
};

}  // namespace tolvar
