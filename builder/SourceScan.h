// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>

#include "builder/BuildEntries.h"
#include "builder/Console.h"
#include "builder/OutputPlaces.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/SourceEntry.h"

namespace ironloom {

enum class ScanResult {
  kOk,
  kRootUnreadable,  // cannot be listed, or empty
  kRefused,         // a name or a loop the image cannot hold; message printed
};

// Fills both lists from the folder tree below `root`: the name-ordered list
// sorted, the disc-order list a directory, its files, then each
// subdirectory depth first. `children` receives each folder's children.
// Reaching one of `outputs` (through a link) refuses the scan.
ScanResult ScanFolder(const std::string& root, BuildEntries& entries,
                      std::optional<xdvdfs::ChildIndex>& children, const Console& console,
                      const OutputPlaces& outputs = {});

}  // namespace ironloom
