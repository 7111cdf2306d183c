// SPDX-License-Identifier: MIT
#include "PartNames.h"

namespace container {

namespace {

// Where the extension starts in the last component, or npos.
size_t ExtensionStart(const std::string& path) {
  // A dot only counts if it comes after the last '/'. In "dir.v/name" the dot belongs to a folder,
  // so the result is npos.
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::string::npos;
  return dot;
}

}  // namespace

// For example, "game.cso" as part 2 of 3 gives "game.2.cso". A partCount of 0 or 1 returns `path`
// unchanged, and "game" with no extension gives "game.2".
std::string PartPath(const std::string& path, unsigned part, unsigned partCount) {
  if (partCount <= 1)
    return path;
  const size_t ext = ExtensionStart(path);
  const std::string number = "." + std::to_string(part);
  if (ext == std::string::npos)
    return path + number;
  return path.substr(0, ext) + number + path.substr(ext);
}

std::string SiblingPartPath(const std::string& firstPart, unsigned part) {
  const size_t ext = ExtensionStart(firstPart);
  // The `ext < 2` test keeps compare inside the string. "game.1.cso" with part 3 gives
  // "game.3.cso", while "game.cso" gives empty.
  if (ext == std::string::npos || ext < 2 || firstPart.compare(ext - 2, 2, ".1") != 0)
    return {};
  return firstPart.substr(0, ext - 2) + "." + std::to_string(part) + firstPart.substr(ext);
}

}  // namespace container
