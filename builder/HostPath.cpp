// SPDX-License-Identifier: MIT
#include "builder/HostPath.h"

#include <algorithm>

#include "builder/BuildEntries.h"
#include "platform/Cp1252.h"

namespace ironloom {

std::string HostPathOf(const xdvdfs::SourceEntry& e, const std::filesystem::path& root) {
  // A host path already recorded on the entry's origin wins; otherwise the path is rebuilt below
  // `root`.
  if (const DataOrigin* origin = OriginOf(e); origin && !origin->hostPath.empty())
    return origin->hostPath;
  std::string host = root.empty() ? std::string(".") : root.string();
  std::string below = tolvar::Utf8FromCp1252(e.path);
  // Root "game" and entry "\a\b.bin" give "game/a/b.bin"; an empty root gives "./a/b.bin".
  std::replace(below.begin(), below.end(), '\\', '/');
  return host + below;
}

}  // namespace ironloom
