// SPDX-License-Identifier: MIT
#include "builder/ContainerOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ironloom {

// sink_ is declared before writer_, so it is built first and exists when the writer receives it.
// The image length is passed in whole blocks, using integer division.
ContainerOutput::ContainerOutput(const std::string& path, uint64_t imageBytes,
                                 const container::WriterOptions& options)
    : sink_(path), writer_(sink_, imageBytes / container::kBlockBytes, options) {}

ContainerOutput::~ContainerOutput() = default;

std::span<unsigned char> ContainerOutput::Room() {
  // Once anything has failed, the writer is not called again, and failure_ keeps the first
  // message.
  const std::span<unsigned char> room =
      failed_ ? std::span<unsigned char>() : writer_.Room(failure_);
  failed_ = room.empty();
  return room;
}

bool ContainerOutput::Commit(size_t bytes) {
  // position_ advances even if the commit fails; after that, failed_ stops every later step.
  position_ += bytes;
  failed_ = !writer_.Commit(bytes, failure_);
  return !failed_;
}

// Straight into the writer's buffer: no copy of the image of our own.
bool ContainerOutput::Append(const unsigned char* data, uint64_t bytes) {
  while (bytes > 0) {
    const std::span<unsigned char> room = Room();
    if (room.empty())
      return false;
    // Writes in pieces no larger than the writer's current room; for example, 10000 bytes against
    // 4096-byte rooms go as 4096, 4096, 1808.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, room.size()));
    if (data) {
      std::memcpy(room.data(), data, n);
      data += n;
    } else {
      std::memset(room.data(), 0, n);
    }
    bytes -= n;
    if (!Commit(n))
      return false;
  }
  return true;
}

bool ContainerOutput::ZerosUpTo(uint64_t at) {
  if (failed_)
    return false;
  // Bytes must arrive in increasing image order; a Put at offset 4096 after the position reached
  // 6144 fails.
  if (at < position_) {
    failure_ = "the image's bytes came out of order";
    failed_ = true;
    return false;
  }
  // Any gap is filled with real zeros through the writer, so the compressed set covers every byte
  // of the image.
  return Append(nullptr, at - position_);
}

bool ContainerOutput::Put(uint64_t at, std::span<const unsigned char> bytes) {
  return ZerosUpTo(at) && Append(bytes.data(), bytes.size());
}

tolvar::CopyOutcome ContainerOutput::Copy(tolvar::ByteSource& source, uint64_t from, uint64_t at,
                                          uint64_t size,
                                          const std::function<void(uint64_t)>& progress) {
  if (!ZerosUpTo(at))
    return {tolvar::CopyStatus::kWriteFailed, 0};
  // Progress is told at the same steps as a copy to a file tells it.
  constexpr uint64_t kStep = tolvar::RangeCopier::kPieceBytes;
  uint64_t told = 0;
  for (uint64_t done = 0; done < size;) {
    const std::span<unsigned char> room = Room();
    if (room.empty())
      return {tolvar::CopyStatus::kWriteFailed, 0};
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, room.size()));
    // Reads straight into the writer's room, with no intermediate buffer.
    const int64_t got = source.ReadAt(from + done, room.first(want));
    if (got < 0)
      return {tolvar::CopyStatus::kReadFailed, errno};
    // A short read first commits what it got, then reports kSourceEnded.
    if (got > 0 && !Commit(static_cast<size_t>(got)))
      return {tolvar::CopyStatus::kWriteFailed, 0};
    if (static_cast<size_t>(got) < want)
      return {tolvar::CopyStatus::kSourceEnded, 0};
    done += want;
    // A single room can cross several steps, so this can report more than once; with size 2.5
    // steps the reports are 1, 2 and then 2.5 steps at the end.
    while (progress && told < done && (done - told >= kStep || done == size)) {
      told = std::min(told + kStep, size);
      progress(told);
    }
  }
  return {};
}

bool ContainerOutput::Finish(uint64_t imageBytes) {
  // Zeros run the image out to imageBytes before the writer finishes the set.
  if (!ZerosUpTo(imageBytes))
    return false;
  failed_ = !writer_.Finish(failure_);
  return !failed_;
}

}  // namespace ironloom
