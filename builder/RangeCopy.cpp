// SPDX-License-Identifier: MIT
#include "builder/RangeCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace ironloom {
namespace {

// 1 MiB is both the span CopyFile hands CopyChunk between progress calls and the size of the
// fallback buffer.
constexpr uint64_t kChunk = 1u << 20;

}  // namespace

CopyOutcome RangeCopier::CopyChunk(int src, uint64_t in, int dst, uint64_t out, uint64_t length) {
  while (length > 0) {
    ssize_t n;
    // The methods are tried in turn: pipe, then copy_file_range, then pread and pwrite. A method
    // whose error marks it unsupported is switched off for the rest of this copier's calls, and
    // `continue` retries the same range with the next method.
    if (kernelCopy_ && pipeCopy_ &&
        pipe_.Worth(static_cast<off_t>(in), static_cast<off_t>(out), length, dst)) {
      auto inOff = static_cast<off_t>(in);
      auto outOff = static_cast<off_t>(out);
      n = pipe_.Copy(src, &inOff, dst, &outOff, length);
      if (n < 0 && tolvar::PipeCopier::Unsupported(errno)) {
        pipeCopy_ = false;
        continue;
      }
    } else if (kernelCopy_) {
      auto inOff = static_cast<off_t>(in);
      auto outOff = static_cast<off_t>(out);
      n = ::copy_file_range(src, &inOff, dst, &outOff, length, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        kernelCopy_ = false;
        continue;
      }
    } else {
      if (!buffer_)
        buffer_ = std::make_unique<unsigned char[]>(kChunk);
      n = ::pread(src, buffer_.get(), std::min(length, kChunk), static_cast<off_t>(in));
      // A short pwrite resumes at the byte where it stopped; a write of zero bytes is reported as
      // EIO.
      for (ssize_t put = 0; n > 0 && put < n;) {
        const ssize_t w = ::pwrite(dst, buffer_.get() + put, static_cast<size_t>(n - put),
                                   static_cast<off_t>(out) + put);
        if (w <= 0)
          return {CopyStatus::kFailed, w < 0 ? errno : EIO};
        put += w;
      }
    }
    if (n < 0)
      return {CopyStatus::kFailed, errno};
    // A zero count from any method means the source held fewer than `length` bytes.
    if (n == 0)
      return {CopyStatus::kSourceEnded, 0};
    in += static_cast<uint64_t>(n);
    out += static_cast<uint64_t>(n);
    length -= static_cast<uint64_t>(n);
  }
  return {};
}

CopyOutcome RangeCopier::CopyFile(int src, uint64_t srcOffset, int dst, uint64_t dstOffset,
                                  uint64_t length, const std::function<void(uint64_t)>& progress) {
  for (uint64_t at = 0; at < length;) {
    const uint64_t m = std::min(kChunk, length - at);
    const CopyOutcome r = CopyChunk(src, srcOffset + at, dst, dstOffset + at, m);
    if (r.status != CopyStatus::kOk)
      return r;
    at += m;
    // Gets the running total: 2.5 MiB reports 1 MiB, 2 MiB, then 2.5 MiB.
    progress(at);
  }
  return {};
}

}  // namespace ironloom
