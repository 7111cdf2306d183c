// SPDX-License-Identifier: MIT
#pragma once
// The three standard streams of one run, so tests can drive the builder
// without a terminal.
#include <cstdio>

namespace ironloom {

struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::FILE* in = stdin;
};

// Exit statuses of the program.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = -1;

}  // namespace ironloom
