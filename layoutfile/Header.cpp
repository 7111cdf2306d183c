// SPDX-License-Identifier: MIT
#include "layoutfile/Header.h"

#include <array>

namespace layoutfile {
namespace {

// Reads and writes the "#" comment lines of a layout. ReadHeader collects comment lines until the
// header ends, parsing each with ParseHeaderFact into a key and value. CarriedHeaderLines turns
// those facts back into lines with KeyLine, leaving out the keys the writer sets itself. Trimmed
// strips the characters in kBlanks.
constexpr std::string_view kBlanks = " \t\v\f\r\n";

bool StartsEntry(std::string_view line) {
  return !line.empty() && (line[0] == 'F' || line[0] == 'D');
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  // Once some character is not blank, find_last_not_of is sure to find one at or after first.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

void AppendMarkerBlock(std::vector<std::string>& lines, std::string_view marker) {
  lines.emplace_back("#");
  lines.emplace_back(marker);
  lines.emplace_back("#");
}

HeaderFact ParseHeaderFact(std::string_view line) {
  const std::string_view text = line.substr(line.empty() ? 0 : 1);
  const size_t colon = line.find(':', 1);
  // e.g. "# TITLE ID : x" has its colon at 11, giving key "TITLE ID" and value "x".
  if (colon != std::string_view::npos && !line.empty()) {
    return {std::string(Trimmed(line.substr(1, colon - 1))),
            std::string(Trimmed(line.substr(colon + 1)))};
  }
  // Without a colon only trailing blanks and tabs go, so "#  note " gives "  note" with its
  // leading blanks kept.
  const size_t end = text.find_last_not_of(" \t");
  return {std::string(), std::string(end == std::string_view::npos ? std::string_view{}
                                                                   : text.substr(0, end + 1))};
}

Header ReadHeader(const std::vector<std::string_view>& lines) {
  Header header;
  for (std::string_view line : lines) {
    if (Trimmed(line) == "#" || StartsEntry(line))
      break;
    if (line.empty() || line[0] != '#')
      continue;
    header.lines.emplace_back(line);
    header.facts.push_back(ParseHeaderFact(line));
  }
  return header;
}

std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line = "# ";
  line += key;
  // Keys of 11 characters or more get no padding, so the colons line up only for shorter keys.
  if (key.size() < 11)
    line.append(11 - key.size(), ' ');
  line += " : ";
  line += value;
  return line;
}

std::vector<std::string> CarriedHeaderLines(const std::vector<HeaderFact>& facts) {
  static constexpr std::array<std::string_view, 6> kRewritten = {
      "OPTIMIZER", "OPT-TYPE", "OPT-TYPE-EX", "CREATED BY", "DISC TITLE", "TITLE ID"};
  std::vector<std::string> lines;
  for (const HeaderFact& fact : facts) {
    bool rewritten = false;
    for (std::string_view key : kRewritten)
      rewritten = rewritten || fact.key == key;
    if (rewritten)
      continue;
    std::string line = fact.key.empty() ? "#" + fact.value : KeyLine(fact.key, fact.value);
    if (line != "#")
      lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace layoutfile
