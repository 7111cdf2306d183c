// SPDX-License-Identifier: MIT
#include "builder/HostPath.h"

#include <algorithm>

#include "platform/Cp1252.h"

namespace ironloom {

std::string HostPathOf(const xdvdfs::SourceEntry& e, const std::filesystem::path& root) {
  if (e.origin() && !e.origin()->hostPath.empty())
    return e.origin()->hostPath;
  std::string host = root.empty() ? std::string(".") : root.string();
  std::string below = tolvar::Utf8FromCp1252(e.path);
  std::replace(below.begin(), below.end(), '\\', '/');
  return host + below;
}

}  // namespace ironloom
