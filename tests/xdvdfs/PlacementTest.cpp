// SPDX-License-Identifier: MIT
#include "xdvdfs/Placement.h"

#include <gtest/gtest.h>

#include "xdvdfs/Constants.h"

namespace xdvdfs {
namespace {

struct Sized {
  uint32_t bytes;
};

void Fill(EntrySet& set, const std::vector<uint64_t>& sizes) {
  for (uint64_t s : sizes) {
    SourceEntry* e = set.Add(EntryKind::kFile, "\\f" + std::to_string(set.byName.size()));
    e->byteSize = static_cast<uint32_t>(s);
    e->sectorCount = static_cast<uint32_t>(SectorsFor(s));
    set.discOrder.Add(e);
  }
}

TEST(Placement, CapacityEdge) {
  // 2,289,736 sectors fit exactly (sectors 264..2,289,999); one more is refused.
  const uint64_t big = 4294965248ull;  // 2,097,151 sectors, under 4 GiB
  EntrySet fits;
  Fill(fits, {big, (kDataCapacity - 2097151ull) * 2048});
  const auto p = PlaceEntries(fits.discOrder, false);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->firstDataSector, 264u);
  EXPECT_EQ(fits.discOrder[1]->startSector + fits.discOrder[1]->sectorCount, 2'290'000u);
  EXPECT_EQ(p->imageSectors, 2'290'016u);

  EntrySet over;
  Fill(over, {big, (kDataCapacity - 2097151ull) * 2048 + 1});
  EXPECT_FALSE(PlaceEntries(over.discOrder, false).has_value());
  EXPECT_EQ(over.discOrder[0]->startSector, 0u) << "nothing placed on refusal";
}

TEST(Placement, EdgeBufferShrinksTheCapacityNotThePaddedImage) {
  // 100 MiB buffer: the data must end at sector 2,290,000 - 51,200.
  const uint32_t end = 2'290'000 - 100 * 512;
  EntrySet fits;
  Fill(fits, {uint64_t{end - 264} * 2048});
  const auto p = PlaceEntries(fits.discOrder, true, 100);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->firstDataSector, 264u);
  EXPECT_EQ(p->imageSectors, 2'290'016u);

  EntrySet over;
  Fill(over, {uint64_t{end - 264} * 2048 + 1});
  EXPECT_FALSE(PlaceEntries(over.discOrder, true, 100).has_value());
  EXPECT_TRUE(PlaceEntries(over.discOrder, true, 0).has_value());
  EXPECT_FALSE(PlaceEntries(over.discOrder, true, kMaxEdgeBufferMiB + 1).has_value());
}

TEST(Placement, PlainAndPaddedPositions) {
  struct Case {
    bool pad;
    std::vector<uint64_t> sizes;
    std::vector<uint32_t> starts;
    uint32_t imageSectors;
  } cases[] = {
      // Root table then a 1-byte file.
      {false, {16, 1}, {264, 265}, 288},
      {true, {16, 1}, {2'289'998, 2'289'999}, 2'290'016},
      // An empty file in the middle takes no sector and keeps start 0.
      {false, {16, 0, 5000}, {264, 0, 265}, 288},
      // Data ending on sector 1000 rounds the image up to 1024.
      {false, {(1000 - 264) * 2048ull}, {264}, 1024},
      // Data ending exactly on sector 1024 needs no further 32 sectors.
      {false, {(1024 - 264) * 2048ull}, {264}, 1024},
      {false, {16, (1024 - 265) * 2048ull - 1}, {264, 265}, 1024},
  };
  for (const auto& c : cases) {
    EntrySet set;
    Fill(set, c.sizes);
    const auto p = PlaceEntries(set.discOrder, c.pad);
    ASSERT_TRUE(p.has_value());
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(set.discOrder[i]->startSector, c.starts[i]) << "entry " << i;
    }
    EXPECT_EQ(p->imageSectors, c.imageSectors);
  }
}

}  // namespace
}  // namespace xdvdfs
