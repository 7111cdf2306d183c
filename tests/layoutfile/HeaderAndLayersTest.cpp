// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutfile/EntryLine.h"
#include "layoutfile/Header.h"
#include "layoutfile/LayerOrder.h"
#include "layoutfile/Lines.h"

namespace layoutfile {
namespace {

TEST(Header, FactsKeyLinesAndTheEndOfTheBlock) {
  // The key is the trimmed text before the first colon and the value the trimmed text after it;
  // with no colon the key is empty, and the value keeps the text after # with its leading space
  // but without trailing ones.
  struct Case {
    std::string line;
    std::string key;
    std::string value;
  } facts[] = {
      {"# DISC TITLE  : Halo ", "DISC TITLE", "Halo"},
      {"#VIDEO MODE:", "VIDEO MODE", ""},
      {"# free text  ", "", " free text"},
      {"#", "", ""},
      {"# a : b : c", "a", "b : c"},
  };
  for (const auto& c : facts) {
    const HeaderFact f = ParseHeaderFact(c.line);
    EXPECT_EQ(f.key, c.key) << c.line;
    EXPECT_EQ(f.value, c.value) << c.line;
  }
  const std::string text =
      "# OPTIMIZER   : x\r\nnot a comment\r\n# TITLE ID    : 4D530004\r\n  #  \r\n# after\r\n";
  const Header h = ReadHeader(SplitLines(text));
  // The two # lines on either side of "not a comment" are kept and that line is skipped, while
  // nothing from the indented # line on is taken.
  EXPECT_EQ(h.lines, (std::vector<std::string>{"# OPTIMIZER   : x", "# TITLE ID    : 4D530004"}));
  ASSERT_EQ(h.facts.size(), 2u);
  EXPECT_EQ(h.facts[1].value, "4D530004");
  // An entry line ends the block, so # b after it is not a header line.
  EXPECT_EQ(ReadHeader(SplitLines("# a\r\nD,\\,0,0\r\n# b\r\n")).lines.size(), 1u);

  // The key is padded to 11 columns and followed by " : ", so OPT-TYPE with 8 letters gets 3
  // spaces plus one, while a 15-letter key gets no padding.
  EXPECT_EQ(KeyLine("OPT-TYPE", "TYPE-1"), "# OPT-TYPE    : TYPE-1");
  EXPECT_EQ(KeyLine("A VERY LONG KEY", "v"), "# A VERY LONG KEY : v");
  // OPTIMIZER, TITLE ID and the empty fact are not carried; VIDEO MODE is rewritten in KeyLine
  // form, and a keyless note becomes # followed directly by its text.
  EXPECT_EQ(
      CarriedHeaderLines(
          {{"OPTIMIZER", "x"}, {"VIDEO MODE", "NTSC"}, {"", "note"}, {"", ""}, {"TITLE ID", "1"}}),
      (std::vector<std::string>{"# VIDEO MODE  : NTSC", "#note"}));
  // Sizes past 32 bits are printed in full.
  EXPECT_EQ(EntryLine('F', "\\a", 4294967296, 0), "F,\\a,4294967296,0");
}

TEST(Layers, TheBuildersSplitAndTheDesktopsFacts) {
  // The split is the index of the first entry at or past sector 1715632, or the entry count when
  // there is none; entries after it stay in layer 1 whatever their sector.
  struct Split {
    std::vector<int64_t> sectors;
    size_t split;
  } splits[] = {
      {{0, 1715631}, 2},
      {{0, 1715632, 5}, 1},  // later low sectors go with layer 1
      {{0, 0, 0, 1800000}, 3},
      {{}, 0},
  };
  for (const auto& s : splits)
    EXPECT_EQ(BuilderLayerSplit(s.sectors), s.split);

  // In these cases dualLayer needs a sector of exactly 1715632 with rising, nonzero sectors: a
  // repeated sector, a zero, or a first layer-1 sector of 1715633 each clears it, and layer1Index
  // is set only where 1715632 itself occurs.
  struct Facts {
    std::vector<int64_t> sectors;
    bool dual, noSector, outOfOrder;
    std::optional<size_t> layer1;
  } cases[] = {
      {{100, 200, 1715632, 1715700}, true, false, false, 2},
      {{100, 100, 1715632}, false, false, true, 2},
      {{0, 100, 1715632}, false, true, true, 2},
      {{100, 1715633}, false, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const LayerFacts f = DesktopLayerFacts(c.sectors);
    EXPECT_EQ(f.dualLayer, c.dual);
    EXPECT_EQ(f.noSector, c.noSector);
    EXPECT_EQ(f.outOfOrder, c.outOfOrder);
    EXPECT_EQ(f.layer1Index, c.layer1);
    EXPECT_EQ(f.CanOptimize(), c.dual);
  }
  EXPECT_EQ(kLayer1StartSector, 1715632);
}

TEST(Layers, LayerFirstOrder) {
  using V = std::vector<size_t>;
  // Layer 1 entries, from split to the end, come first (backwards for kReverse), then the layer 0
  // entries in order; a split of 0 makes every entry layer 1, and a split at or past count leaves
  // the order as it is.
  struct Case {
    size_t count, split;
    Layer1Order order;
    V indices;
  } cases[] = {
      {7, 4, Layer1Order::kNormal, {4, 5, 6, 0, 1, 2, 3}},
      {7, 4, Layer1Order::kReverse, {6, 5, 4, 0, 1, 2, 3}},
      {8, 5, Layer1Order::kNormal, {5, 6, 7, 0, 1, 2, 3, 4}},
      {8, 5, Layer1Order::kReverse, {7, 6, 5, 0, 1, 2, 3, 4}},
      {3, 0, Layer1Order::kReverse, {2, 1, 0}},
      {2, 2, Layer1Order::kNormal, {0, 1}},
      {2, 9, Layer1Order::kNormal, {0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayerFirstOrder(c.count, c.split, c.order), c.indices);
}

}  // namespace
}  // namespace layoutfile
