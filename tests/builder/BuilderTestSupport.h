// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace ironloom::testing {

using tolvar::testing::ReadAll;
using tolvar::testing::RunResult;
using tolvar::testing::TempDir;
using tolvar::testing::WriteText;

inline RunResult Ironloom(const std::vector<std::string>& args, const std::string& input = "") {
  return tolvar::testing::RunProgram("ironloom", args, input);
}

inline constexpr int kFailed = 255;  // exit status -1

}  // namespace ironloom::testing
