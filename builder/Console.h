// SPDX-License-Identifier: MIT
#pragma once
// The three standard streams of one run, so tests can drive the builder
// without a terminal.
#include <cstdio>

#include "platform/ExitStatus.h"

namespace ironloom {

struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::FILE* in = stdin;
};

using tolvar::kExitFailure;
using tolvar::kExitSuccess;

}  // namespace ironloom
