// SPDX-License-Identifier: MIT
#include "builder/ContainerOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ironloom {
namespace {

constexpr size_t kStagedBytes = 4u << 20;

}  // namespace

ContainerOutput::ContainerOutput(const std::string& path, uint64_t imageBytes,
                                 const container::WriterOptions& options)
    : sink_(path),
      writer_(sink_, imageBytes / container::kBlockBytes, options),
      staged_(kStagedBytes),
      piece_(tolvar::RangeCopier::kPieceBytes) {}

ContainerOutput::~ContainerOutput() = default;

bool ContainerOutput::Flush() {
  if (stagedBytes_ == 0)
    return true;
  const size_t bytes = stagedBytes_;
  stagedBytes_ = 0;
  if (!writer_.Write({staged_.data(), bytes}, failure_))
    failed_ = true;
  return !failed_;
}

bool ContainerOutput::Append(const unsigned char* data, size_t bytes) {
  while (bytes > 0) {
    const size_t n = std::min(bytes, staged_.size() - stagedBytes_);
    if (data)
      std::memcpy(staged_.data() + stagedBytes_, data, n);
    else
      std::memset(staged_.data() + stagedBytes_, 0, n);
    stagedBytes_ += n;
    position_ += n;
    bytes -= n;
    if (data)
      data += n;
    if (stagedBytes_ == staged_.size() && !Flush())
      return false;
  }
  return true;
}

bool ContainerOutput::ZerosUpTo(uint64_t at) {
  if (failed_)
    return false;
  if (at < position_) {
    failure_ = "the image's bytes came out of order";
    failed_ = true;
    return false;
  }
  while (position_ < at) {
    if (!Append(nullptr, static_cast<size_t>(std::min<uint64_t>(at - position_, kStagedBytes))))
      return false;
  }
  return true;
}

bool ContainerOutput::Put(uint64_t at, std::span<const unsigned char> bytes) {
  return ZerosUpTo(at) && Append(bytes.data(), bytes.size());
}

tolvar::CopyOutcome ContainerOutput::Copy(tolvar::ByteSource& source, uint64_t from, uint64_t at,
                                          uint64_t size,
                                          const std::function<void(uint64_t)>& progress) {
  if (!ZerosUpTo(at))
    return {tolvar::CopyStatus::kWriteFailed, 0};
  std::vector<unsigned char>& piece = piece_;
  for (uint64_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, piece.size()));
    const int64_t got = source.ReadAt(from + done, {piece.data(), want});
    if (got < 0)
      return {tolvar::CopyStatus::kReadFailed, errno};
    if (got > 0 && !Append(piece.data(), static_cast<size_t>(got)))
      return {tolvar::CopyStatus::kWriteFailed, 0};
    if (static_cast<size_t>(got) < want)
      return {tolvar::CopyStatus::kSourceEnded, 0};
    done += want;
    if (progress)
      progress(done);
  }
  return {};
}

bool ContainerOutput::Finish(uint64_t imageBytes) {
  if (!ZerosUpTo(imageBytes) || !Flush())
    return false;
  if (!writer_.Finish(failure_)) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace ironloom
