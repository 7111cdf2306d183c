// SPDX-License-Identifier: MIT
#include "platform/RangeCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileIo.h"

namespace tolvar {
namespace {

// A kernel copy that fails with one of these failed on the destination's side.
bool IsWriteSideError(int error) {
  // These errors put the failure on the destination's side, giving kWriteFailed; any other errno
  // that does not fall back is reported as kReadFailed.
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS || error == EPERM;
}

bool AllZero(const unsigned char* bytes, size_t n) {
  // Each byte is compared with its neighbour, so all of them equal the first byte, which must be
  // zero; n 0 counts as zeros.
  return n == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, n - 1) == 0);
}

// Makes the file at least `end` bytes long.
bool GrowTo(int fd, uint64_t end) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return false;
  // The file is only grown: one already at or past `end` is left as it is.
  return static_cast<uint64_t>(st.st_size) >= end || ::ftruncate(fd, static_cast<off_t>(end)) == 0;
}

}  // namespace

int64_t FileSource::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  return ReadFully(fd_, out, static_cast<int64_t>(offset));
}

bool RangeCopier::FallsBack(int error) {
  return error == EBADF || error == EXDEV || error == EINVAL || error == ENOSYS ||
         error == EOPNOTSUPP;
}

CopyOutcome RangeCopier::Copy(ByteSource& source, uint64_t from, int destination, uint64_t at,
                              uint64_t length, const std::function<void(uint64_t)>& progress) {
  // A range of 2.5 MiB is copied in pieces of 1, 1 and 0.5 MiB, and progress is told 1, 2 and 2.5
  // MiB. A length of 0 returns kOk with no progress call.
  for (uint64_t done = 0; done < length;) {
    const uint64_t n = std::min(kPieceBytes, length - done);
    const CopyOutcome outcome = CopyPiece(source, from + done, destination, at + done, n);
    if (!outcome.ok())
      return outcome;
    done += n;
    if (progress)
      progress(done);
  }
  return {};
}

CopyOutcome RangeCopier::CopyPiece(ByteSource& source, uint64_t from, int destination, uint64_t at,
                                   uint64_t length) {
  const int in = source.NativeHandle();
  // kernelCopy_ and pipeCopy_ are members, so a way once turned off stays off for every later
  // piece and Copy call on this object. A source without a descriptor goes straight to the buffer.
  while (length > 0 && kernelCopy_ && in >= 0) {
    auto inOff = static_cast<off_t>(from);
    auto outOff = static_cast<off_t>(at);
    const bool piped = pipeCopy_ && pipe_.Worth(inOff, outOff, length, destination);
    const ssize_t n = piped ? pipe_.Copy(in, &inOff, destination, &outOff, length)
                            : ::copy_file_range(in, &inOff, destination, &outOff, length, 0);
    if (n > 0) {
      from += static_cast<uint64_t>(n);
      at += static_cast<uint64_t>(n);
      length -= static_cast<uint64_t>(n);
      continue;
    }
    // A kernel copy that returns 0 found no source bytes at this offset.
    if (n == 0)
      return {CopyStatus::kSourceEnded, 0};
    const int error = errno;
    if (error == EINTR)
      continue;
    // inOff and outOff are set again from `from` and `at` at the top of the loop, so the retry
    // with copy_file_range starts where the failed pipe call did.
    if (piped && PipeCopier::Unsupported(error)) {
      pipeCopy_ = false;
      continue;
    }
    if (!FallsBack(error))
      return {IsWriteSideError(error) ? CopyStatus::kWriteFailed : CopyStatus::kReadFailed, error};
    // Whatever is left of this piece goes through the buffer.
    kernelCopy_ = false;
  }
  return CopyThroughBuffer(source, from, destination, at, length);
}

CopyOutcome RangeCopier::CopyThroughBuffer(ByteSource& source, uint64_t from, int destination,
                                           uint64_t at, uint64_t length) {
  if (length > 0 && !buffer_)
    buffer_ = std::make_unique<unsigned char[]>(kPieceBytes);
  while (length > 0) {
    const auto want = static_cast<size_t>(std::min(length, kPieceBytes));
    const int64_t got = source.ReadAt(from, {buffer_.get(), want});
    if (got < 0)
      return {CopyStatus::kReadFailed, errno};
    // A compressed image's runs of zeros are the costliest bytes to write.
    const bool zeros =
        leaveZeros_ && static_cast<size_t>(got) == want && AllZero(buffer_.get(), want);
    // Only a full piece can become a hole; a short last read is always written out.
    if (zeros && !GrowTo(destination, at + want))
      return {CopyStatus::kWriteFailed, errno};
    // For a hole, put starts at want and nothing is written; GrowTo already made the file cover at
    // + want.
    for (size_t put = zeros ? want : 0; put < static_cast<size_t>(got);) {
      const ssize_t w = ::pwrite(destination, buffer_.get() + put, static_cast<size_t>(got) - put,
                                 static_cast<off_t>(at + put));
      if (w < 0 && errno == EINTR)
        continue;
      // A pwrite that returns 0 is reported as ENOSPC.
      if (w <= 0)
        return {CopyStatus::kWriteFailed, w < 0 ? errno : ENOSPC};
      put += static_cast<size_t>(w);
    }
    // The bytes the source still had are written before kSourceEnded is returned.
    if (static_cast<size_t>(got) < want)
      return {CopyStatus::kSourceEnded, 0};
    from += want;
    at += want;
    length -= want;
  }
  return {};
}

}  // namespace tolvar
