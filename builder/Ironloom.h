// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "builder/Console.h"

namespace ironloom {

// One whole run of the builder: arguments (without the program name) in,
// exit status out (0 or -1), every message on the console's streams.
// `containerSplitBytes` replaces the split size of a compressed image's
// format when not 0 (tests split small sets).
int RunIronloom(const std::vector<std::string>& args, const Console& console,
                uint64_t containerSplitBytes = 0);

}  // namespace ironloom
