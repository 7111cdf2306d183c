// SPDX-License-Identifier: MIT
#pragma once
// Little-endian fields of the container headers and indexes.
#include <cstdint>

namespace container {

template <typename T>
void PutLittle(unsigned char* p, T value) {
  for (unsigned i = 0; i < sizeof(T); ++i)
    p[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename T>
T GetLittle(const unsigned char* p) {
  T value = 0;
  for (unsigned i = sizeof(T); i-- > 0;)
    value = static_cast<T>((value << 8) | p[i]);
  return value;
}

}  // namespace container
