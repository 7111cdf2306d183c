// SPDX-License-Identifier: MIT
#include "image/SectorCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace image {
namespace {

// Sector n holds the byte n & 0xFF throughout.
MemoryImageDevice NumberedSectors(uint32_t count, uint64_t base = 0) {
  // The first base bytes stay zero, so sector s starts at byte base + s * 2048 of the device, and
  // the cache must add its own base to find it.
  std::vector<unsigned char> bytes(base + size_t{count} * 2048);
  for (uint32_t s = 0; s < count; ++s) {
    std::fill_n(bytes.begin() + static_cast<long>(base + s * 2048), 2048,
                static_cast<unsigned char>(s));
  }
  return MemoryImageDevice(std::move(bytes));
}

TEST(SectorCache, ReadAheadFillsSlotsWithOneDeviceRead) {
  MemoryImageDevice device = NumberedSectors(200);
  SectorCache cache(device, 0);
  // Asks for sectors 10 to 73 at once; the read count checked next shows that the whole run came
  // in one device request.
  cache.ReadAhead(10, 64);
  EXPECT_EQ(device.reads(), 1u);
  for (uint32_t s = 10; s < 74; ++s) {
    const SectorRef ref = cache.Lookup(s);
    ASSERT_TRUE(ref);
    // Byte 2047 is the last byte of a sector, so a match shows that each slot holds all 2048 bytes
    // of the right sector.
    EXPECT_EQ(ref.data()[2047], s);
  }
  EXPECT_EQ(device.reads(), 1u) << "all 64 sectors were served from the slots";
  // Sector 74 lies just past the read-ahead run, so it costs the second device read.
  EXPECT_TRUE(cache.Lookup(74));
  EXPECT_EQ(device.reads(), 2u);
}

TEST(SectorCache, LookupFailsWhenEverySlotIsReferenced) {
  MemoryImageDevice device = NumberedSectors(100);
  SectorCache cache(device, 0);
  std::vector<SectorRef> held;
  // Each held reference pins one slot, so after this loop no slot can be reused.
  for (uint32_t s = 0; s < SectorCache::kSlots; ++s)
    held.push_back(cache.Lookup(s));
  EXPECT_TRUE(cache.Lookup(5)) << "a cached sector needs no free slot";
  EXPECT_FALSE(cache.Lookup(70));
  // Dropping one reference frees exactly one slot, so sector 70 must land there while held[4]
  // still sees sector 4.
  held[3] = SectorRef();  // released: its slot is the only victim
  const SectorRef ref = cache.Lookup(70);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref.data()[0], 70);
  EXPECT_EQ(held[4].data()[0], 4) << "referenced slots keep their sectors";
}

TEST(SectorCache, VictimsRotateSoRecentSectorsSurvive) {
  MemoryImageDevice device = NumberedSectors(200);
  SectorCache cache(device, 0);
  // The references returned here are temporaries, so no slot stays pinned and eviction may pick
  // any slot.
  for (uint32_t s = 0; s < 65; ++s)
    cache.Lookup(s);  // 64 evicts sector 0 only
  const uint64_t reads = device.reads();
  EXPECT_TRUE(cache.Lookup(1));
  EXPECT_TRUE(cache.Lookup(64));
  EXPECT_EQ(device.reads(), reads);
  // Only sector 0 was evicted, so it alone costs a new device read.
  EXPECT_TRUE(cache.Lookup(0));
  EXPECT_EQ(device.reads(), reads + 1);
}

TEST(SectorCache, SectorsCountFromTheBaseAndUnreadableOnesFail) {
  MemoryImageDevice device = NumberedSectors(4, 0x10000);
  // The cache base matches the 0x10000 bytes of padding, so sector 2 is read from 0x10000 + 2 *
  // 2048.
  SectorCache cache(device, 0x10000);
  EXPECT_EQ(cache.Lookup(2).data()[0], 2);
  EXPECT_FALSE(cache.Lookup(4)) << "past the end of the device";
  // Reads fail from the start of sector 3, the last sector, so its lookup returns an empty
  // reference.
  device.FailReadsFrom(0x10000 + 3 * 2048);
  EXPECT_FALSE(cache.Lookup(3));
}

}  // namespace
}  // namespace image
