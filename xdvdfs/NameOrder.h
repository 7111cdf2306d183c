// SPDX-License-Identifier: MIT
#pragma once
// The order of names inside directory tables: bytes compared through an
// upper-casing table, differences taken in 8-bit arithmetic. The wrap-around
// makes the order inconsistent for some bytes of 0x80 and above, so the sort
// below never relies on the comparison being a strict weak order.
#include <array>
#include <string_view>

#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

extern const std::array<unsigned char, 256> kUpcaseTable;

// Negative, zero or positive, as the signed 8-bit difference of the first
// differing mapped bytes.
int ComparePaths(std::string_view a, std::string_view b);

// Merge sort by ComparePaths: terminates and stays inside the list whatever
// the comparison answers.
void SortByName(EntryList& list);

}  // namespace xdvdfs
