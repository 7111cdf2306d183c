// SPDX-License-Identifier: MIT
#pragma once
// Running the real unloom on images written to a temporary folder, and
// reading back what it wrote.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace unloom::testing {

// Standard output without the progress bars and the blanking after each file.
std::string WithoutProgress(const std::string& out);

// Every file and folder below `root` by relative path ("/" separated); a
// folder maps to "<dir>", a file to its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& root);

tolvar::testing::RunResult RunUnloom(const std::vector<std::string>& args);

}  // namespace unloom::testing
