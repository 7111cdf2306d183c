// SPDX-License-Identifier: MIT
#include "extractor/FileCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/InterruptCleanup.h"

namespace unloom {
namespace {}  // namespace

FileCopier::FileCopier(image::ImageDevice& device, ProgressFn progress)
    : device_(device), progress_(std::move(progress)) {
  // Every file is written new, so zeros may stay holes, as the image's own do.
  copier_.LeaveZerosUnwritten();
  const int fd = device.NativeHandle();
  struct stat st {};
  // Only regular files report holes; a disc reads whole.
  inputKnown_ = fd >= 0 && ::fstat(fd, &st) == 0;
  holesKnown_ = inputKnown_ && S_ISREG(st.st_mode);
  inputDevice_ = st.st_dev;
  inputInode_ = st.st_ino;
}

bool FileCopier::IsInput(const struct stat& st) const {
  return (inputKnown_ && st.st_dev == inputDevice_ && st.st_ino == inputInode_) ||
         device_.HoldsFile(st);
}

FileCopier::Extent FileCopier::DataExtentFrom(uint64_t at) {
  if (at >= extent_.start && at < extent_.end)
    return {at, extent_.end};
  if (!holesKnown_)
    return {at, UINT64_MAX};
  const int fd = device_.NativeHandle();
  const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
  if (data < 0) {
    if (errno == ENXIO)
      return {UINT64_MAX, UINT64_MAX};  // only a hole up to the end
    holesKnown_ = false;
    return {at, UINT64_MAX};
  }
  const off_t hole = ::lseek(fd, data, SEEK_HOLE);
  extent_ = {static_cast<uint64_t>(data), hole < 0 ? UINT64_MAX : static_cast<uint64_t>(hole)};
  return extent_;
}

FileCopyOutcome FileCopier::Copy(uint64_t offset, uint64_t size, int dirFd,
                                 const std::string& name) {
  // Declared first, so that it ends after the file is renamed or dropped.
  std::optional<tolvar::RemovedOnInterrupt> partial;
  tolvar::ReplacingFile file;
  {
    // An interrupt between creating the file and registering it would leave it.
    const tolvar::InterruptsHeld held;
    if (!file.OpenAt(dirFd, name))
      return {FileCopyStatus::kCannotCreate, errno};
    partial.emplace(dirFd, file.temporaryPath());
  }
  const int out = file.fd();
  FileCopyOutcome outcome;
  uint64_t written = 0;  // end of the last data copied
  uint64_t done = 0;
  while (done < size && outcome.status == FileCopyStatus::kDone) {
    const uint64_t end = done + std::min<uint64_t>(kCopyPieceBytes, size - done);
    // Holes of the image are left unwritten; the file is cut to its size below.
    for (uint64_t at = done; at < end && outcome.status == FileCopyStatus::kDone;) {
      const Extent data = DataExtentFrom(offset + at);
      if (data.start >= offset + end)
        break;
      const uint64_t from = data.start - offset;
      const uint64_t to = std::min(end, data.end - offset);
      outcome = CopyRange(out, offset + from, to - from, from);
      written = to;
      at = to;
    }
    done = end;
    if (outcome.status == FileCopyStatus::kDone && progress_)
      progress_(done, size);
  }
  // A hole at the end still needs the file to reach its length.
  if (outcome.status == FileCopyStatus::kDone && written < size &&
      ::ftruncate(out, static_cast<off_t>(size)) != 0) {
    outcome = {FileCopyStatus::kWriteError, errno};
  }
  // What a read or write error left is kept under the name too, as it is
  // reported; only an interrupted run leaves nothing.
  const FileCopyOutcome placed = Place(file, dirFd, name);
  return outcome.status == FileCopyStatus::kDone ? placed : outcome;
}

FileCopyOutcome FileCopier::Place(tolvar::ReplacingFile& file, int dirFd, const std::string& name) {
  // A new folder holds nothing yet: only a name already taken is looked at.
  if (file.CommitIfFree())
    return {};
  // Such as a name too long for the file system: the name cannot be made.
  if (errno != EEXIST)
    return {FileCopyStatus::kCannotCreate, errno};
  struct stat old {};
  if (::fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (IsInput(old))
      return {FileCopyStatus::kIsInput, 0};
    if (S_ISLNK(old.st_mode))
      return {FileCopyStatus::kCannotCreate, ELOOP};
    if (S_ISDIR(old.st_mode))
      return {FileCopyStatus::kCannotCreate, EISDIR};
  }
  if (!file.Commit())
    return {FileCopyStatus::kCannotCreate, errno};
  return {};
}

FileCopyOutcome FileCopier::CopyRange(int out, uint64_t from, uint64_t n, uint64_t outAt) {
  // Bytes a compressed image stores as they are go file to file inside the
  // kernel; the rest is read through the device.
  for (uint64_t done = 0; done < n;) {
    const image::ImageDevice::Verbatim v = device_.VerbatimAt(from + done, n - done);
    const uint64_t through = std::min(v.before, n - done);
    FileCopyOutcome outcome =
        through ? CopyFrom(device_, from + done, out, outAt + done, through) : FileCopyOutcome{};
    done += through;
    if (outcome.status == FileCopyStatus::kDone && v.bytes > 0 && done < n) {
      tolvar::FileSource stored(v.fd);
      const uint64_t bytes = std::min(v.bytes, n - done);
      outcome = CopyFrom(stored, v.fileOffset, out, outAt + done, bytes);
      done += bytes;
    }
    if (outcome.status != FileCopyStatus::kDone)
      return outcome;
  }
  return {};
}

FileCopyOutcome FileCopier::CopyFrom(tolvar::ByteSource& source, uint64_t from, int out,
                                     uint64_t outAt, uint64_t n) {
  const tolvar::CopyOutcome copied = copier_.Copy(source, from, out, outAt, n);
  switch (copied.status) {
    case tolvar::CopyStatus::kOk:
      return {};
    case tolvar::CopyStatus::kSourceEnded:
      return {FileCopyStatus::kReadError, 0};  // the image ended early
    case tolvar::CopyStatus::kReadFailed:
      return {FileCopyStatus::kReadError, copied.error};
    case tolvar::CopyStatus::kWriteFailed:
      break;
  }
  return {FileCopyStatus::kWriteError, copied.error};
}

}  // namespace unloom
