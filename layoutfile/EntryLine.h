// SPDX-License-Identifier: MIT
#pragma once
// Writing entry lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace layoutfile {

// "kind,path,bytes,sector" with decimal numbers.
std::string EntryLine(char kind, std::string_view path, int64_t bytes, int64_t sector);

}  // namespace layoutfile
