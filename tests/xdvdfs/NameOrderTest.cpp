// SPDX-License-Identifier: MIT
#include "xdvdfs/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "xdvdfs/Children.h"

namespace xdvdfs {
namespace {

std::vector<std::string> SortedPaths(std::vector<std::string> paths) {
  EntrySet set;
  for (auto& p : paths)
    set.Add(EntryKind::kFile, p);
  SortByName(set.byName);
  std::vector<std::string> out;
  for (const SourceEntry* e : set.byName)
    out.push_back(e->path);
  return out;
}

TEST(NameOrder, UpperCasesLettersAndSortsUnderscoreAndBackslashAfterThem) {
  EXPECT_EQ(SortedPaths({"\\b.txt", "\\A.txt", "\\_x", "\\a_b", "\\ab"}),
            (std::vector<std::string>{"\\A.txt", "\\ab", "\\a_b", "\\b.txt", "\\_x"}));
}

TEST(NameOrder, ComparesLikeTheEightBitTable) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},    {"\\", "\\a", -1},  // a prefix sorts first
      {"a", "_", -1},                           // 0x41 before 0x5F
      {"\xC9", "A", -1},                        // differences of 128 or more wrap
      {"\xE9", "\xC9", 0},                      // é folds to É
      {"\xFF", "?", 0},                         // ÿ compares as "?"
      {"\xF7", "\xD7", 1},                      // ÷ stays itself
      {"\xF8", "\xD8", 0},                      // ø folds to Ø, and so on to þ
      {"\xFC", "\xDC", 0},                      // ü folds to Ü
      {"\xFE", "\xDE", 0},                      // þ folds to Þ
      {"\xFE", "\xDF", -1},                     // Þ before ß
  };
  for (const auto& c : cases) {
    const int r = ComparePaths(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(NameOrder, SortSurvivesAnInconsistentComparison) {
  // Bytes 128 apart compare each way round depending on the third, so these
  // names have no consistent order; the sort must still finish and keep them.
  std::vector<std::string> names;
  std::mt19937 rng(5);
  for (int i = 0; i < 5000; ++i) {
    std::string n = "\\";
    for (int k = 0; k < 3; ++k)
      n.push_back(static_cast<char>(0x20 + rng() % 0xDF));
    names.push_back(n);
  }
  auto sorted = SortedPaths(names);
  std::sort(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, names);
}

TEST(Children, PrefixRuleAndDiscOrderOfAScan) {
  EntrySet set;
  for (auto [kind, path] : std::vector<std::pair<EntryKind, std::string>>{
           {EntryKind::kDirectory, "\\"},
           {EntryKind::kDirectory, "\\sub"},
           {EntryKind::kFile, "\\sub\\x"},
           {EntryKind::kDirectory, "\\sub\\deeper"},
           {EntryKind::kFile, "\\sub\\deeper\\y"},
           {EntryKind::kFile, "\\b"},
           {EntryKind::kFile, "\\a"},
           {EntryKind::kFile, "\\SUB\\wrongcase"},  // prefixes compare exactly
       }) {
    set.Add(kind, path);
  }
  SortByName(set.byName);
  const ChildIndex index(set.byName);
  std::vector<std::string> rootChildren;
  for (auto* c : index.ChildrenOf(*set.byName[0]))
    rootChildren.push_back(c->path);
  EXPECT_EQ(rootChildren, (std::vector<std::string>{"\\a", "\\b", "\\sub"}));

  AppendDiscOrder(index, set.byName[0], set.discOrder);
  std::vector<std::string> order;
  for (auto* e : set.discOrder)
    order.push_back(e->path);
  EXPECT_EQ(order, (std::vector<std::string>{"\\", "\\a", "\\b", "\\sub", "\\sub\\x",
                                             "\\sub\\deeper", "\\sub\\deeper\\y"}));
}

}  // namespace
}  // namespace xdvdfs
