// SPDX-License-Identifier: MIT
#pragma once
// Directory sectors of one volume: 64 slots of one sector, each with the
// sector it holds and a reference count. A miss takes the next unreferenced
// slot after a rotating pointer; when every slot is referenced the lookup
// fails. Sector numbers count from the volume's base offset.
#include <array>
#include <cstdint>
#include <vector>

#include "image/ImageDevice.h"

namespace image {

class SectorCache;

// One reference to a cached sector, released when it goes out of scope.
class SectorRef {
 public:
  SectorRef() = default;
  SectorRef(SectorRef&& other) noexcept : cache_(other.cache_), slot_(other.slot_) {
    other.cache_ = nullptr;
  }
  SectorRef& operator=(SectorRef&& other) noexcept;
  ~SectorRef();
  SectorRef(const SectorRef&) = delete;
  SectorRef& operator=(const SectorRef&) = delete;

  explicit operator bool() const { return cache_ != nullptr; }
  const unsigned char* data() const;  // 2048 bytes

 private:
  friend class SectorCache;
  SectorRef(SectorCache* cache, uint32_t slot) : cache_(cache), slot_(slot) {}
  SectorCache* cache_ = nullptr;
  uint32_t slot_ = 0;
};

class SectorCache {
 public:
  static constexpr uint32_t kSlots = 64;

  // `device` must outlive the cache.
  SectorCache(ImageDevice& device, uint64_t baseOffset);
  SectorCache(const SectorCache&) = delete;
  SectorCache& operator=(const SectorCache&) = delete;

  // Empty when the sector cannot be read whole or every slot is referenced.
  SectorRef Lookup(uint64_t sector);

  // Loads up to `count` (at most 64) sectors from `first` with one device read,
  // into unreferenced slots, without referencing them.
  void ReadAhead(uint64_t first, uint32_t count);

 private:
  friend class SectorRef;
  static constexpr uint64_t kEmpty = UINT64_MAX;

  int FindSlot(uint64_t sector) const;
  // The next unreferenced slot from the rotating pointer on, or -1.
  int TakeVictim();
  uint64_t OffsetOf(uint64_t sector) const;

  struct Slot {
    uint64_t sector = kEmpty;
    uint32_t references = 0;
  };

  ImageDevice& device_;
  uint64_t baseOffset_;
  std::array<Slot, kSlots> slots_{};
  std::vector<unsigned char> data_;     // kSlots sectors
  std::vector<unsigned char> staging_;  // one read-ahead run
  uint32_t next_ = 0;
};

}  // namespace image
