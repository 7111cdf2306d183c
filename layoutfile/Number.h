// SPDX-License-Identifier: MIT
#pragma once
// The one rule for the number fields of an entry line (bytes, sector).
#include <cstdint>
#include <string_view>

namespace layoutfile {

struct Number {
  int64_t value = 0;
  // The digits do not fit a signed 64-bit value; `value` is then 0. A
  // reader refuses such a line rather than use a wrapped or clamped number.
  bool overflow = false;
};

// Read the forgiving way that older layouts rely on: leading blanks or
// tabs, one sign, decimal digits; whatever follows is ignored and no digits
// read as 0.
Number ParseNumber(std::string_view field);

}  // namespace layoutfile
