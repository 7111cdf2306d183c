#include "gui/core/ConfigPath.h"

namespace tolvar {
namespace {

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-' || c == '.';
}

// Reads one step starting at text[pos]; pos ends after it.
std::optional<ConfigPathStep> ReadStep(std::string_view text, size_t& pos) {
  ConfigPathStep step;
  size_t end = pos;
  while (end < text.size() && IsNameChar(text[end]))
    ++end;
  step.sName = text.substr(pos, end - pos);
  if (!IsConfigName(step.sName))
    return std::nullopt;
  pos = end;
  if (pos == text.size() || text[pos] != '[')
    return step;

  // [@attribute="value"]
  if (text.substr(pos, 2) != "[@")
    return std::nullopt;
  pos += 2;
  end = pos;
  while (end < text.size() && IsNameChar(text[end]))
    ++end;
  step.sAttribute = text.substr(pos, end - pos);
  if (!IsConfigName(step.sAttribute))
    return std::nullopt;
  pos = end;
  if (text.substr(pos, 2) != "=\"")
    return std::nullopt;
  pos += 2;
  end = text.find('"', pos);
  if (end == std::string_view::npos)
    return std::nullopt;
  step.sValue = text.substr(pos, end - pos);
  pos = end + 1;
  if (pos == text.size() || text[pos] != ']')
    return std::nullopt;
  ++pos;
  step.bHasPredicate = true;
  return step;
}

}  // namespace

bool IsConfigName(std::string_view sName) {
  if (sName.empty())
    return false;
  const char first = sName.front();
  if ((first >= '0' && first <= '9') || first == '-' || first == '.')
    return false;
  for (char c : sName) {
    if (!IsNameChar(c))
      return false;
  }
  return true;
}

std::optional<std::vector<ConfigPathStep>> ParseConfigPath(std::string_view sPath) {
  std::vector<ConfigPathStep> steps;
  size_t pos = 0;
  while (pos < sPath.size()) {
    if (sPath[pos] != '/')
      return std::nullopt;
    ++pos;
    auto step = ReadStep(sPath, pos);
    if (!step)
      return std::nullopt;
    steps.push_back(std::move(*step));
  }
  return steps;
}

std::optional<ConfigPathStep> ParseConfigSection(std::string_view sSection) {
  size_t pos = 0;
  auto step = ReadStep(sSection, pos);
  if (!step || pos != sSection.size())
    return std::nullopt;
  return step;
}

}  // namespace tolvar
