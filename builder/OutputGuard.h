// SPDX-License-Identifier: MIT
#pragma once
// The image and the layouts a run writes must never land on what it reads.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "builder/CommandLine.h"
#include "builder/Console.h"
#include "builder/OutputPlaces.h"

namespace ironloom {

struct SplitParts;

class OutputGuard {
 public:
  // Looks at the file system once: the source folder's real path, the files
  // of a source image (every part of its split set), the outputs' identities.
  explicit OutputGuard(const Options& options);

  // Before anything is read. False, after printing why, when the image path
  // (and the first part of a split image) names something other than a
  // regular file, lies inside the source folder (where it is, or would be,
  // one of the entries), is a file of the source image or a layout the run
  // reads or writes; or when a layout the run writes (-ordercreate,
  // "-Optimized") lies inside the source folder or is a file of the source
  // image.
  bool OutputsAreSafe(const Console& console) const;

  // Once a split image's size is known: every part it writes and every
  // left-over part it removes, checked as the image path is.
  bool SplitPartsAreSafe(const SplitParts& parts, const Console& console) const;

  // The outputs by identity, which the folder scan and the layout's
  // look-ups must not reach through links.
  const OutputPlaces& Places() const { return places_; }

 private:
  bool ImageFileIsSafe(const std::string& path, const char* cause, const Console& console) const;
  bool LayoutIsSafe(const std::string& path, const Console& console) const;
  bool IsSourceImage(const std::string& path) const;

  std::string imageFile_;
  bool split_;
  bool compressed_;
  std::optional<std::filesystem::path> sourceFolder_;
  std::vector<std::string> sourceImages_;
  std::vector<std::string> layoutsRead_;
  std::vector<std::string> layoutsWritten_;
  OutputPlaces places_;
};

}  // namespace ironloom
