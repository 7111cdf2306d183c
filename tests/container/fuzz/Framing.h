// SPDX-License-Identifier: MIT
#pragma once
// How one fuzz input holds a set: a flags byte (bit 0: CCI, else CSO; the
// rest, modulo 3, is the part count less one), two u32 lengths of the first
// and second part, then the parts one after another, the last taking what is
// left.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/Bytes.h"
#include "container/Format.h"

namespace container::fuzzing {

inline constexpr size_t kFrameBytes = 9;

struct FramedSet {
  Format format = Format::kCso;
  std::vector<std::vector<unsigned char>> parts;
};

inline FramedSet Unframe(const uint8_t* data, size_t size) {
  FramedSet set;
  if (size < kFrameBytes)
    return set;
  set.format = (data[0] & 1) != 0 ? Format::kCci : Format::kCso;
  const unsigned count = 1 + (data[0] >> 1) % 3;
  const uint32_t lengths[2] = {GetLittle<uint32_t>(data + 1), GetLittle<uint32_t>(data + 5)};
  size_t at = kFrameBytes;
  for (unsigned i = 0; i < count; ++i) {
    size_t take = size - at;
    if (i + 1 < count && lengths[i] < take)
      take = lengths[i];
    set.parts.emplace_back(data + at, data + at + take);
    at += take;
  }
  return set;
}

inline std::vector<unsigned char> Frame(Format format,
                                        const std::vector<std::vector<unsigned char>>& parts) {
  std::vector<unsigned char> out(kFrameBytes, 0);
  out[0] = static_cast<unsigned char>((format == Format::kCci ? 1 : 0) | ((parts.size() - 1) << 1));
  for (size_t i = 0; i + 1 < parts.size() && i < 2; ++i)
    PutLittle<uint32_t>(out.data() + 1 + 4 * i, static_cast<uint32_t>(parts[i].size()));
  for (const auto& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace container::fuzzing
