// SPDX-License-Identifier: MIT
#include "xdvdfs/DirectoryTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xdvdfs {
namespace {

// Node order of the pre-order walk, as child indexes, with each node's
// left and right children as child indexes (-1 for none).
struct Shape {
  std::vector<uint32_t> preorder;
  std::vector<int> left, right;  // by child index
};

Shape ShapeOf(size_t n) {
  const std::vector<uint32_t> lengths(n, 1);
  const TableLayout layout = LayoutTable(lengths);
  Shape s{{}, std::vector<int>(n, -1), std::vector<int>(n, -1)};
  for (const auto& node : layout.nodes) {
    s.preorder.push_back(node.child);
    if (node.left != kNoNode)
      s.left[node.child] = static_cast<int>(layout.nodes[node.left].child);
    if (node.right != kNoNode) {
      s.right[node.child] = static_cast<int>(layout.nodes[node.right].child);
    }
  }
  return s;
}

TEST(SearchTree, BalancedShapes) {
  // a..g = 0..6: root d, d.left b, d.right f, b: a c, f: e g.
  const Shape seven = ShapeOf(7);
  EXPECT_EQ(seven.preorder, (std::vector<uint32_t>{3, 1, 0, 2, 5, 4, 6}));
  EXPECT_EQ(seven.left, (std::vector<int>{-1, 0, -1, 1, -1, 4, -1}));
  EXPECT_EQ(seven.right, (std::vector<int>{-1, 2, -1, 5, -1, 6, -1}));

  const Shape two = ShapeOf(2);
  EXPECT_EQ(two.preorder, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(two.right[0], 1);
  EXPECT_EQ(two.left[0], -1);

  const Shape four = ShapeOf(4);
  EXPECT_EQ(four.preorder, (std::vector<uint32_t>{1, 0, 2, 3}));
  EXPECT_EQ(four.left[1], 0);
  EXPECT_EQ(four.right[1], 2);
  EXPECT_EQ(four.right[2], 3);
}

TEST(SearchTree, EntryLengths) {
  EXPECT_EQ(EntryLength(1), 16u);
  EXPECT_EQ(EntryLength(2), 16u);
  EXPECT_EQ(EntryLength(3), 20u);
}

TEST(SearchTree, ExactlyFullSectorMovesOnWithoutFill) {
  // 128 entries of 16 bytes fill sector 0 exactly; the 129th starts at 2048.
  const TableLayout layout = LayoutTable(std::vector<uint32_t>(129, 1));
  EXPECT_EQ(layout.nodes.back().offset, 2048u);
  EXPECT_EQ(layout.byteSize, 2064u);
}

TEST(SearchTree, FortyByteEntryAtOffset2020StartsAt2048) {
  // 101 entries of 20 bytes end at 2020; a 40-byte entry then skips 28 bytes.
  // Pre-order of n entries visits child indexes in a fixed order; make the
  // entry visited last the long one.
  std::vector<uint32_t> lengths(102, 3);
  const TableLayout probe = LayoutTable(lengths);
  lengths[probe.nodes.back().child] = 26;
  const TableLayout layout = LayoutTable(lengths);
  EXPECT_EQ(layout.nodes[100].offset, 2000u);
  EXPECT_EQ(layout.nodes.back().offset, 2048u);
  EXPECT_EQ(layout.byteSize, 2088u);
}

TEST(DirectoryTable, EncodesTheRootOfTwoFilesAndReadsItBack) {
  EntrySet set;
  SourceEntry* a = set.Add(EntryKind::kFile, "\\A");
  SourceEntry* b = set.Add(EntryKind::kFile, "\\B");
  a->startSector = 265;
  a->byteSize = 1;
  b->startSector = 266;
  b->byteSize = 2048;
  const std::vector<SourceEntry*> children{a, b};
  const TableLayout layout = LayoutTable(std::vector<uint32_t>{1, 1});
  ASSERT_EQ(layout.byteSize, 32u);
  std::vector<unsigned char> sector(2048);
  EncodeTable(children, layout, sector);

  const unsigned char expected[32] = {0, 0, 4, 0, 0x09, 0x01, 0, 0, 1, 0, 0, 0, 0x20, 1, 'A', 0xFF,
                                      0, 0, 0, 0, 0x0A, 0x01, 0, 0, 0, 8, 0, 0, 0x20, 1, 'B', 0xFF};
  EXPECT_TRUE(std::equal(expected, expected + 32, sector.begin()));
  EXPECT_TRUE(std::all_of(sector.begin() + 32, sector.end(), [](auto c) { return c == 0xFF; }));

  std::vector<std::string> names;
  EXPECT_TRUE(ForEachRecord(sector, layout.byteSize, [&](const DirectoryRecord& r) {
    names.emplace_back(r.name);
    return true;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

TEST(DirectoryTable, ReaderSkipsFillAndShortSectorTailsAndStopsOnDamage) {
  // Entry at 0, then fill up to 2048, an entry at 2044 would be skipped by the
  // position rule; put the second entry at 2048.
  std::vector<unsigned char> table(4096, 0xFF);
  auto put = [&](size_t at, char name) {
    std::fill_n(table.begin() + at, 14, 0);
    table[at + 12] = 0x20;
    table[at + 13] = 1;
    table[at + 14] = static_cast<unsigned char>(name);
  };
  put(0, 'x');
  put(2048, 'y');
  std::string seen;
  EXPECT_TRUE(ForEachRecord(table, 2064, [&](const DirectoryRecord& r) {
    seen += r.name;
    return true;
  }));
  EXPECT_EQ(seen, "xy");

  // A recorded size larger than the bytes at hand: the walk reports damage
  // instead of reading past them.
  std::vector<unsigned char> cut(table.begin(), table.begin() + 2050);
  EXPECT_FALSE(ForEachRecord(cut, 2064, [](const DirectoryRecord&) { return true; }));
}

}  // namespace
}  // namespace xdvdfs
