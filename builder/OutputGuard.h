#pragma once
// The image must never overwrite what the build reads.
#include "builder/CommandLine.h"
#include "builder/Console.h"

namespace ironloom {

// False, after printing why, when the image path names something other than
// a regular file, lies inside the source folder (where it is, or would be,
// one of the entries), or is the layout file the run reads or writes.
bool ImagePathIsSafe(const Options& options, const Console& console);

}  // namespace ironloom
