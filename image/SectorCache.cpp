// SPDX-License-Identifier: MIT
#include "image/SectorCache.h"

#include <algorithm>
#include <cstring>

#include "xdvdfs/Constants.h"

namespace image {

using xdvdfs::kSectorSize;

// The reference this one held is released before it takes over other's. Emptying other means only
// one of them releases that slot.
SectorRef& SectorRef::operator=(SectorRef&& other) noexcept {
  if (this != &other) {
    if (cache_)
      --cache_->slots_[slot_].references;
    cache_ = other.cache_;
    slot_ = other.slot_;
    other.cache_ = nullptr;
  }
  return *this;
}

SectorRef::~SectorRef() {
  if (cache_)
    --cache_->slots_[slot_].references;
}

const unsigned char* SectorRef::data() const {
  // Only valid on a non-empty reference: slot i's sector lies at i sectors into data_.
  return cache_->data_.data() + static_cast<size_t>(slot_) * kSectorSize;
}

SectorCache::SectorCache(ImageDevice& device, uint64_t baseOffset)
    : device_(device),
      baseOffset_(baseOffset),
      data_(size_t{kSlots} * kSectorSize),
      staging_(size_t{kSlots} * kSectorSize) {}

uint64_t SectorCache::OffsetOf(uint64_t sector) const {
  return baseOffset_ + sector * kSectorSize;
}

int SectorCache::FindSlot(uint64_t sector) const {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (slots_[i].sector == sector)
      return static_cast<int>(i);
  }
  return -1;
}

int SectorCache::TakeVictim() {
  for (uint32_t k = 0; k < kSlots; ++k) {
    const uint32_t i = (next_ + k) % kSlots;
    if (slots_[i].references == 0) {
      next_ = (i + 1) % kSlots;
      // The slot is marked empty before it is refilled, so a failed read leaves no slot claiming
      // the old sector.
      slots_[i].sector = kEmpty;
      return static_cast<int>(i);
    }
  }
  return -1;
}

SectorRef SectorCache::Lookup(uint64_t sector) {
  int slot = FindSlot(sector);
  if (slot < 0) {
    slot = TakeVictim();
    if (slot < 0)
      return {};
    unsigned char* dst = data_.data() + static_cast<size_t>(slot) * kSectorSize;
    // A short read returns an empty reference. The slot stays kEmpty and later lookups miss.
    if (device_.ReadAt(OffsetOf(sector), {dst, kSectorSize}) != kSectorSize)
      return {};
    slots_[slot].sector = sector;
  }
  // Hits and fresh loads both take a reference, released by the SectorRef.
  ++slots_[slot].references;
  return SectorRef(this, static_cast<uint32_t>(slot));
}

void SectorCache::ReadAhead(uint64_t first, uint32_t count) {
  count = std::min(count, kSlots);
  uint32_t free = 0;
  for (const Slot& s : slots_)
    free += s.references == 0 ? 1 : 0;
  // Never let one run evict its own sectors.
  count = std::min(count, free);
  if (count == 0)
    return;
  const int64_t got =
      device_.ReadAt(OffsetOf(first), {staging_.data(), size_t{count} * kSectorSize});
  if (got <= 0)
    return;
  // Only whole sectors are kept: with 2048-byte sectors, a read of 5000 bytes yields 2.
  const auto whole = static_cast<uint32_t>(static_cast<uint64_t>(got) / kSectorSize);
  for (uint32_t i = 0; i < whole; ++i) {
    const uint64_t sector = first + i;
    // A sector already cached keeps its slot, so a sector never occupies two slots.
    if (FindSlot(sector) >= 0)
      continue;
    const int slot = TakeVictim();
    if (slot < 0)
      return;
    std::memcpy(data_.data() + static_cast<size_t>(slot) * kSectorSize,
                staging_.data() + static_cast<size_t>(i) * kSectorSize, kSectorSize);
    slots_[slot].sector = sector;
  }
}

}  // namespace image
