// SPDX-License-Identifier: MIT
#include "tests/extractor/UnloomSupport.h"

#include <regex>

#include "tests/support/TempDir.h"

namespace unloom::testing {

std::string WithoutProgress(const std::string& out) {
  // A bar is a carriage return, "[", 50 marks of "*" or ".", "] " and a percentage. Bars are
  // removed first so the 57-space blanking is matched afterwards.
  static const std::regex bar("\r\\[[*.]{50}\\] [0-9]+%");
  static const std::regex blank("\r {57}\r");
  return std::regex_replace(std::regex_replace(out, bar, ""), blank, "");
}

std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    // generic_string gives "/" separators, and the map sorts keys, so the result does not depend
    // on iteration order.
    const std::string rel = e.path().lexically_relative(root).generic_string();
    tree[rel] = e.is_directory() ? "<dir>" : tolvar::testing::ReadAll(e.path());
  }
  return tree;
}

tolvar::testing::RunResult RunUnloom(const std::vector<std::string>& args) {
  return tolvar::testing::RunProgram("unloom", args);
}

}  // namespace unloom::testing
