// SPDX-License-Identifier: MIT
#pragma once
// Decodes one stretch of sectors on a thread of its own, so that the stretch
// a long read is likely to be followed by is ready when it is asked for,
// while the caller writes out what it read before. A stretch that cannot be
// decoded is dropped unseen: the caller's own read then meets the damage and
// reports it, exactly as without the stretch.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace image {

class DecodeAhead {
 public:
  // Fills `to` with `count` sectors from `first`; false when any of them
  // cannot be read. Runs on the stretch's thread, beside the caller's reads.
  using DecodeFn = std::function<bool(uint64_t first, uint64_t count, unsigned char* to)>;

  // `sectorBytes` is the size of one sector; a stretch holds at most
  // `maxSectors` of them.
  DecodeAhead(DecodeFn decode, size_t sectorBytes, uint64_t maxSectors);
  ~DecodeAhead();  // waits for the stretch being decoded
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // Begins decoding `count` sectors (at most maxSectors) from `first`, once
  // the stretch before is done; the stretch held so far is dropped.
  void Start(uint64_t first, uint64_t count);
  // Whether the stretch held or being decoded holds sector `sector`.
  bool Covers(uint64_t sector);
  // Copies the bytes from byte offset `offset` on that the stretch holds into
  // `out`, waiting for it to be decoded; the count copied, 0 when it holds
  // none of them or could not be decoded.
  size_t Take(uint64_t offset, std::span<unsigned char> out);

 private:
  enum class State { kEmpty, kDecoding, kReady };
  void Work();

  DecodeFn decode_;
  size_t sectorBytes_;
  std::vector<unsigned char> bytes_;  // written by the thread only while kDecoding
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kEmpty;
  bool stopping_ = false;
  uint64_t first_ = 0;
  uint64_t count_ = 0;
  std::thread thread_;  // started with the first stretch
};

}  // namespace image
