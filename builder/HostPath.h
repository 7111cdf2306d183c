// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <string>

#include "xdvdfs/SourceEntry.h"

namespace ironloom {

// The host file of a sized file entry: the one sizing looked up, or for a
// scanned entry its image path below `root` (names convert back to the very
// bytes the scan read).
std::string HostPathOf(const xdvdfs::SourceEntry& e, const std::filesystem::path& root);

}  // namespace ironloom
