// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "builder/Console.h"

namespace ironloom {

// One whole run of the builder: arguments (without the program name) in,
// exit status out (0 or -1), every message on the console's streams.
int RunIronloom(const std::vector<std::string>& args, const Console& console);

}  // namespace ironloom
