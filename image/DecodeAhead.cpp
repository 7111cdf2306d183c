// SPDX-License-Identifier: MIT
#include "image/DecodeAhead.h"

#include <algorithm>
#include <cstring>

#include "platform/InterruptCleanup.h"

namespace image {

// The buffer is allocated once, at its full size; ContainerDevice passes kAheadSectors sectors of
// kBlockBytes, which makes it one MiB whatever the block size.
DecodeAhead::DecodeAhead(DecodeFn decode, size_t sectorBytes, uint64_t maxSectors)
    : decode_(std::move(decode)), sectorBytes_(sectorBytes), bytes_(sectorBytes * maxSectors) {}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock so that Work's wait cannot miss it between testing its
    // predicate and sleeping.
    stopping_ = true;
  }
  changed_.notify_all();
  // The thread exists only once Start has run. A decode in progress is finished before Work sees
  // stopping_, so the join can wait for it.
  if (thread_.joinable())
    thread_.join();
}

void DecodeAhead::Start(uint64_t first, uint64_t count) {
  std::unique_lock lock(mutex_);
  // The thread writes bytes_ outside the lock. Changing first_ and count_ while it decodes would
  // leave the buffer labelled with the wrong stretch.
  changed_.wait(lock, [this] { return state_ != State::kDecoding; });
  first_ = first;
  // The count is clamped to the buffer's capacity, so decode_ never writes past bytes_.
  count_ = std::min<uint64_t>(count, bytes_.size() / sectorBytes_);
  state_ = State::kDecoding;
  if (!thread_.joinable()) {
    // The thread keeps the interrupts held: the caller alone takes them, so
    // never while it registers a file it has just created.
    const tolvar::InterruptsHeld held;
    // The thread is started once and reused by every later Start.
    thread_ = std::thread([this] { Work(); });
  }
  lock.unlock();
  changed_.notify_all();
}

bool DecodeAhead::Covers(uint64_t sector) {
  std::lock_guard lock(mutex_);
  // Comparing sector - first_ with count_, rather than sector with first_ + count_, cannot
  // overflow.
  return state_ != State::kEmpty && sector >= first_ && sector - first_ < count_;
}

size_t DecodeAhead::Take(uint64_t offset, std::span<unsigned char> out) {
  std::unique_lock lock(mutex_);
  const uint64_t start = first_ * sectorBytes_;
  const uint64_t end = start + count_ * sectorBytes_;
  // A read outside the stretch returns before the wait, so it never blocks on a decode it cannot
  // use.
  if (state_ == State::kEmpty || offset < start || offset >= end)
    return 0;
  changed_.wait(lock, [this] { return state_ != State::kDecoding; });
  if (state_ != State::kReady)
    return 0;
  // With first_ 10, count_ 4 and 2048-byte sectors, the stretch spans bytes 20480 to 28672. A 16
  // KiB read at 22528 gets 6144 bytes, copied from bytes_ offset 2048.
  const auto n = static_cast<size_t>(std::min<uint64_t>(out.size(), end - offset));
  std::memcpy(out.data(), bytes_.data() + (offset - start), n);
  return n;
}

void DecodeAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || state_ == State::kDecoding; });
    if (stopping_)
      return;
    // The stretch is copied under the lock and decoded unlocked. Covers and Take can run
    // meanwhile, and Start cannot change the stretch because it waits out kDecoding.
    const uint64_t first = first_;
    const uint64_t count = count_;
    lock.unlock();
    const bool decoded = decode_(first, count, bytes_.data());
    lock.lock();
    // A failed decode leaves the state kEmpty, so Take returns 0 and the caller decodes the
    // damaged sectors itself.
    state_ = decoded ? State::kReady : State::kEmpty;
    changed_.notify_all();
  }
}

}  // namespace image
