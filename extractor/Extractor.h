// SPDX-License-Identifier: MIT
#pragma once
// One run of the extractor: open, mount, find the start path, copy the tree
// out, with the console program's messages and progress.
#include <cstdio>

#include "extractor/CommandLine.h"
#include "image/ImageDevice.h"

namespace unloom {

// Stage messages and image-level failures go to `err`; file lines, progress,
// per-entry failures and the closing line to `out`. Returns the exit status:
// 0, or -1 when the image cannot be used or any entry was not extracted.
int RunExtraction(const ExtractOptions& options, std::FILE* out, std::FILE* err);

// The same from an open image; `discOrder` copies the files by ascending
// start sector after making every folder (chosen for block devices, where
// seeking back costs most).
int ExtractFrom(image::ImageDevice& device, const ExtractOptions& options, bool discOrder,
                std::FILE* out, std::FILE* err);

}  // namespace unloom
