// SPDX-License-Identifier: MIT
#include "layoutfile/Fields.h"

#include <algorithm>

namespace layoutfile {

// Small helpers for comma-separated entry lines and backslash paths in a layout, all returning
// views into the caller's strings. SplitFields keeps empty fields: "a,,b" gives three fields and
// an empty line gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string_view FieldAt(std::string_view line, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    const size_t comma = line.find(',', start);
    // Fewer than index commas means the field is missing, e.g. field 3 of "F,\A,5" is empty.
    if (comma == std::string_view::npos)
      return {};
    start = comma + 1;
  }
  const size_t end = line.find(',', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view ParentPath(std::string_view path) {
  const size_t slash = path.rfind('\\');
  // A backslash at 0 means a top-level path such as "\A", whose parent is the root.
  if (slash == std::string_view::npos || slash == 0)
    return "\\";
  return path.substr(0, slash);
}

bool IsBelow(std::string_view path, std::string_view folder) {
  if (folder == "\\")
    return path.size() > 1 && path[0] == '\\';
  // The separator test keeps "\AB" from counting as below "\A", and the size test requires a name
  // after that separator.
  return path.size() > folder.size() + 1 && path[folder.size()] == '\\' && path.starts_with(folder);
}

void UseBackslashes(std::string& path) {
  std::replace(path.begin(), path.end(), '/', '\\');
}

std::string_view ShownLine(std::string_view line) {
  if (line.empty())
    return "<BLANK LINE>";
  if (line.find_first_not_of(" \t") == std::string_view::npos)
    return "<WHITE SPACE>";
  return line;
}

bool LooksLikeLayout(std::string_view firstBytes) {
  return !firstBytes.empty() &&
         (firstBytes[0] == 'F' || firstBytes[0] == 'D' || firstBytes[0] == '#');
}

}  // namespace layoutfile
