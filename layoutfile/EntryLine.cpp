// SPDX-License-Identifier: MIT
#include "layoutfile/EntryLine.h"

namespace layoutfile {

// Builds one entry line: kind letter, then path, byte count and sector, joined by commas, with no
// line end added.
std::string EntryLine(char kind, std::string_view path, int64_t bytes, int64_t sector) {
  std::string line(1, kind);
  line += ',';
  line += path;
  line += ',';
  line += std::to_string(bytes);
  line += ',';
  line += std::to_string(sector);
  return line;
}

}  // namespace layoutfile
