// SPDX-License-Identifier: MIT
#pragma once
#include <cstdlib>
#include <string>
#include <utility>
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

// A parent sees only the low eight bits of an exit status, so -1 reads as 255.
inline constexpr int kFailed = 255;  // exit status -1

// Sets environment variables for the programs the test starts.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values)
      : values_(std::move(values)) {
    // Each value replaces any value the variable already has.
    for (const auto& [name, value] : values_)
      ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // Every name is removed on destruction, whatever value it held before this object was made.
    for (const auto& [name, value] : values_)
      ::unsetenv(name.c_str());
  }
  // The object is not copyable, so each name is unset by one destructor only.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace ironloom::testing
