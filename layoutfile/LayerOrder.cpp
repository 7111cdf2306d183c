// SPDX-License-Identifier: MIT
#include "layoutfile/LayerOrder.h"

namespace layoutfile {

// Locates the layer boundary in a layout's sector list and builds the write order that puts layer
// 1 first. BuilderLayerSplit takes the first sector at or past kLayer1StartSector.
// DesktopLayerFacts instead needs one exactly at it, in a strictly ascending list with no zero.
size_t BuilderLayerSplit(std::span<const int64_t> sectors) {
  for (size_t i = 0; i < sectors.size(); ++i) {
    if (sectors[i] >= kLayer1StartSector)
      return i;
  }
  return sectors.size();
}

LayerFacts DesktopLayerFacts(std::span<const int64_t> sectors) {
  LayerFacts facts;
  int64_t previous = 0;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const int64_t sector = sectors[i];
    if (sector == kLayer1StartSector && !facts.layer1Index) {
      facts.dualLayer = true;
      facts.layer1Index = i;
    }
    facts.noSector = facts.noSector || sector == 0;
    // previous starts at 0, so a first sector of 0 also counts as out of order.
    facts.outOfOrder = facts.outOfOrder || sector <= previous;
    previous = sector;
  }
  // Sectors that are missing or not ascending say nothing about layers.
  if (facts.noSector || facts.outOfOrder)
    facts.dualLayer = false;
  return facts;
}

std::vector<size_t> LayerFirstOrder(size_t count, size_t split, Layer1Order order) {
  std::vector<size_t> indices;
  indices.reserve(count);
  if (split > count)
    split = count;
  if (order == Layer1Order::kNormal) {
    for (size_t i = split; i < count; ++i)
      indices.push_back(i);
  } else {
    // e.g. with count 5 and split 3, reverse gives 4, 3, then 0, 1, 2, while normal gives 3, 4, 0,
    // 1, 2.
    for (size_t i = count; i > split; --i)
      indices.push_back(i - 1);
  }
  for (size_t i = 0; i < split; ++i)
    indices.push_back(i);
  return indices;
}

}  // namespace layoutfile
