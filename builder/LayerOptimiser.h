// SPDX-License-Identifier: MIT
#pragma once
// Rewrites a dual-layer layout so that the layer 1 entries come first, at the
// inside of the disc, and the layer 0 entries follow.
#include <string>
#include <vector>

#include "builder/CommandLine.h"
#include "builder/Console.h"
#include "layoutfile/LayoutReader.h"

namespace ironloom {

// The optimised file's text for -opt1 or -opt2 (empty for -optAuto), given
// the index of the first layer 1 entry.
std::string OptimisedLayoutText(const std::vector<layoutfile::Entry>& entries, size_t layer1,
                                OptimiseMethod method);

// The message that refuses to optimise a layout without a layer 1 entry.
void PrintSingleLayerRefusal(const Console& console);

// Writes "<layoutPath>-Optimized" (a new file renamed over the old one once
// complete); returns its name, or empty after printing why it failed. A
// refused layout (single layer) and -optAuto, which rewrites nothing, leave
// the file as it was.
std::string OptimiseLayout(const std::string& layoutPath, OptimiseMethod method,
                           const Console& console);

}  // namespace ironloom
