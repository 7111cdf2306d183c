#pragma once
// Rewrites a dual-layer layout so that the layer 1 entries come first, at the
// inside of the disc, and the layer 0 entries follow.
#include <cstdint>
#include <string>
#include <vector>

#include "builder/CommandLine.h"
#include "builder/Console.h"

namespace ironloom {

struct LayoutItem {
  char kind;
  std::string path;
  int32_t bytes;
  int32_t sector;
};

// Index of the first item past the layer boundary, or the item count when
// every item is on layer 0.
size_t Layer1Start(const std::vector<LayoutItem>& items);

// The optimised file's text for -opt1 or -opt2 (empty for -optAuto), given
// the split index.
std::string OptimisedLayoutText(const std::vector<LayoutItem>& items, size_t layer1,
                                OptimiseMethod method);

// Writes "<layoutPath>-Optimized"; returns its name, or empty after printing
// why it failed.
std::string OptimiseLayout(const std::string& layoutPath, OptimiseMethod method,
                           const Console& console);

}  // namespace ironloom
