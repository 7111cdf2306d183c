// SPDX-License-Identifier: MIT
#pragma once
// The entries below a folder of a volume in the order their data lies on the
// disc, read through the guarded walk.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "image/TreeWalker.h"
#include "image/Volume.h"

namespace image {

struct DiscEntry {
  bool directory = false;
  std::string path;     // relative to the start folder: "\" for it, else "\a\b"
  uint32_t sector = 0;  // start sector of the data or table; 0 without data
  uint32_t size = 0;    // bytes (a folder: its table)
};

using ProblemFn = std::function<void(WalkProblem, std::string_view folderPath, std::string_view)>;

// Every entry the walk reaches, in ascending start sector; an entry without
// data comes right after its folder, so every folder precedes what it holds.
// Entries of equal sector keep the walk's order.
std::vector<DiscEntry> ListInDiscOrder(Volume& volume, DirectoryRef start,
                                       const ProblemFn& problem);

}  // namespace image
