// SPDX-License-Identifier: MIT
#pragma once
// How names, walk problems and refused openings of an image are shown on
// the console; the extractor and the builder reading an image as its source
// say the same.
#include <string>
#include <string_view>

#include "image/ImageDevice.h"
#include "image/TreeWalker.h"

namespace image {

// The UTF-8 form of image bytes for the console; control characters, which a
// hostile image could use to drive the terminal, are shown as "?".
std::string Display(std::string_view cp1252);

// A folder path and a name joined for the console; the folder alone when
// `name` is empty ("\" for the start folder).
std::string JoinDisplay(std::string_view folderPath, std::string_view name);

// The lines (with their newlines) that say why the image at `path` was not
// opened.
std::string OpenRefusal(const std::string& path, const OpenedImage& opened);

// The line (with its newline) that reports a walk problem.
std::string ProblemLine(WalkProblem problem, std::string_view folderPath, std::string_view name);

}  // namespace image
