// SPDX-License-Identifier: MIT
#include "gui/core/ConfigPath.h"

namespace tolvar {
namespace {

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Every byte of 0x80 or above counts, so multi-byte UTF-8 names pass byte by byte.
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-' || c == '.';
}

// Reads one step starting at text[pos]; pos ends after it.
std::optional<ConfigPathStep> ReadStep(std::string_view text, size_t& pos) {
  ConfigPathStep step;
  size_t end = pos;
  while (end < text.size() && IsNameChar(text[end]))
    ++end;
  step.name = text.substr(pos, end - pos);
  // An empty scan fails here too, so "//" or a trailing "/" is rejected.
  if (!IsConfigName(step.name))
    return std::nullopt;
  pos = end;
  // The step ends at the end of the text or at any character other than '[', such as the '/' of
  // the next step.
  if (pos == text.size() || text[pos] != '[')
    return step;

  // [@attribute="value"]
  if (text.substr(pos, 2) != "[@")
    return std::nullopt;
  pos += 2;
  end = pos;
  while (end < text.size() && IsNameChar(text[end]))
    ++end;
  step.attribute = text.substr(pos, end - pos);
  if (!IsConfigName(step.attribute))
    return std::nullopt;
  pos = end;
  // No spaces are allowed: the form is exactly [@name="value"], and the value runs to the next
  // double quote.
  if (text.substr(pos, 2) != "=\"")
    return std::nullopt;
  pos += 2;
  end = text.find('"', pos);
  if (end == std::string_view::npos)
    return std::nullopt;
  step.value = text.substr(pos, end - pos);
  pos = end + 1;
  // The predicate must close right after the value's closing quote.
  if (pos == text.size() || text[pos] != ']')
    return std::nullopt;
  ++pos;
  step.hasPredicate = true;
  return step;
}

}  // namespace

bool IsConfigName(std::string_view name) {
  if (name.empty())
    return false;
  const char first = name.front();
  if ((first >= '0' && first <= '9') || first == '-' || first == '.')
    return false;
  for (char c : name) {
    if (!IsNameChar(c))
      return false;
  }
  return true;
}

std::optional<std::vector<ConfigPathStep>> ParseConfigPath(std::string_view path) {
  std::vector<ConfigPathStep> steps;
  size_t pos = 0;
  while (pos < path.size()) {
    // Every step must start with '/', so "a/b" is rejected while "" gives an empty list.
    if (path[pos] != '/')
      return std::nullopt;
    ++pos;
    auto step = ReadStep(path, pos);
    if (!step)
      return std::nullopt;
    steps.push_back(std::move(*step));
  }
  return steps;
}

std::optional<ConfigPathStep> ParseConfigSection(std::string_view section) {
  size_t pos = 0;
  auto step = ReadStep(section, pos);
  // The whole text must be one step, so "a/b" fails because the read stops at '/'.
  if (!step || pos != section.size())
    return std::nullopt;
  return step;
}

}  // namespace tolvar
