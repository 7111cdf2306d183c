// SPDX-License-Identifier: MIT
#include "xdvdfs/NameOrder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace xdvdfs {

// Bytes 0x61-0x7A, 0xE0-0xF6 and 0xF8-0xFE map down by 0x20, and 0xFF maps to 0x3F; every other
// byte maps to itself.
const std::array<unsigned char, 256> kUpcaseTable = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int m = b;
    if (b >= 0x61 && b <= 0x7A)
      m = b - 0x20;
    if (b >= 0xE0 && b <= 0xF6)
      m = b - 0x20;
    if (b >= 0xF8 && b <= 0xFE)
      m = b - 0x20;
    if (b == 0xFF)
      m = 0x3F;
    t[b] = static_cast<unsigned char>(m);
  }
  return t;
}();

int ComparePaths(std::string_view a, std::string_view b) {
  // Paths are NUL-terminated on the wire; a missing byte reads as NUL.
  const size_t n = std::max(a.size(), b.size());
  // The loop runs to n inclusive so the shorter path's implied NUL is compared: "\A" against
  // "\A\B" meets 0 against 0x5C at i = 2 and returns a negative value.
  for (size_t i = 0; i <= n; ++i) {
    const auto ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const auto cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    // Mapped 0xC1 and 0x41 differ by 0x80 whichever comes first, and that reads as -128, so each
    // compares below the other.
    const auto diff =
        static_cast<int8_t>(static_cast<uint8_t>(kUpcaseTable[ca] - kUpcaseTable[cb]));
    if (diff != 0)
      return diff;
    if (ca == 0)
      return 0;
  }
  return 0;
}

void SortByName(EntryList& list) {
  auto& items = list.items();
  const size_t n = items.size();
  if (n < 2)
    return;
  std::vector<SourceEntry*> scratch(n);
  auto* src = items.data();
  auto* dst = scratch.data();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // This takes from the right run only when it is strictly smaller, keeping equal names in
        // list order; each step advances exactly one index, so a pass ends whatever the comparison
        // answers.
        dst[k++] = ComparePaths(src[j]->path, src[i]->path) < 0 ? src[j++] : src[i++];
      }
      while (i < mid)
        dst[k++] = src[i++];
      while (j < hi)
        dst[k++] = src[j++];
    }
    std::swap(src, dst);
  }
  // After an odd number of passes the result lies in scratch and is copied back.
  if (src != items.data())
    std::copy(src, src + n, items.data());
}

}  // namespace xdvdfs
