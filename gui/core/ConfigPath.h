// SPDX-License-Identifier: MIT
#pragma once
// The path subset the configuration document understands: steps "/name",
// each with at most one predicate [@attribute="value"]. Parsing is strict, so
// a value holding a double quote can never turn into a different query.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

struct ConfigPathStep {
  std::string name;
  bool hasPredicate = false;
  std::string attribute;
  std::string value;
};

// "" gives no steps (the root itself); a malformed path gives nullopt.
std::optional<std::vector<ConfigPathStep>> ParseConfigPath(std::string_view path);

// One step without the leading "/", as used for sections.
std::optional<ConfigPathStep> ParseConfigSection(std::string_view section);

// Element and attribute names: ASCII letters, digits, '_', '-', '.', and any
// non-ASCII byte; not starting with a digit, '-' or '.'.
bool IsConfigName(std::string_view name);

}  // namespace tolvar
