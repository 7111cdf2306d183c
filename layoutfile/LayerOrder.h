// SPDX-License-Identifier: MIT
#pragma once
// Layers of a layout taken from a dual-layer disc, and the Type 1 / Type 2
// reorder that puts layer 1 first.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "xdvdfs/Constants.h"

namespace layoutfile {

// First sector of layer 1: one constant for the image format and layouts.
inline constexpr int64_t kLayer1StartSector = xdvdfs::kLayer1Start;

// The builder's split: the index of the first entry whose sector is past the
// boundary (every entry after it goes with layer 1), or the entry count.
size_t BuilderLayerSplit(std::span<const int64_t> sectors);

// What the desktop program reads from the sectors of a layout.
struct LayerFacts {
  bool dualLayer = false;             // an entry lies exactly at kLayer1StartSector...
  bool noSector = false;              // ...but not when an entry has sector 0
  bool outOfOrder = false;            // ...or a sector is not above the one before
  std::optional<size_t> layer1Index;  // 0-based index of the first such entry

  bool CanOptimize() const { return dualLayer && !noSector && !outOfOrder; }
};

LayerFacts DesktopLayerFacts(std::span<const int64_t> sectors);

enum class Layer1Order {
  kNormal,   // Type 1, -opt1: layer 1 in file order
  kReverse,  // Type 2, -opt2: layer 1 reversed
};

// Entry indices in written order: layer 1 (entries split..count-1) first in
// the given order, then layer 0 (0..split-1) in file order. The caller
// writes its marker block before index `split`'s group and before layer 0.
std::vector<size_t> LayerFirstOrder(size_t count, size_t split, Layer1Order order);

}  // namespace layoutfile
