// SPDX-License-Identifier: MIT
#include "layoutfile/Number.h"

#include <limits>

namespace layoutfile {

Number ParseNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+'))
    negative = field[i++] == '-';
  // Accumulated as a magnitude so that the most negative value still fits.
  constexpr uint64_t kMaxPositive = std::numeric_limits<int64_t>::max();
  // The magnitude may reach 2^63 only when the number is negative; that is the one value whose
  // negation does not fit int64_t.
  const uint64_t limit = negative ? kMaxPositive + 1 : kMaxPositive;
  uint64_t magnitude = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const auto digit = static_cast<uint64_t>(field[i] - '0');
    // This tests magnitude * 10 + digit > limit without overflowing: after the digits
    // 922337203685477580, a 7 gives exactly INT64_MAX and an 8 overflows unless the sign was
    // minus.
    if (magnitude > (limit - digit) / 10)
      return {0, true};
    magnitude = magnitude * 10 + digit;
  }
  if (negative)
    return {magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                          : -static_cast<int64_t>(magnitude),
            false};
  return {static_cast<int64_t>(magnitude), false};
}

}  // namespace layoutfile
