#pragma once
// Lists the files below a folder in digest order: depth first, each folder in
// the order the file system lists it, a sub-folder walked completely before
// the next name of its parent.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::digest {

struct WalkedFile {
  std::filesystem::path hostPath;         // where to read it
  std::optional<std::string> recordPath;  // empty when the path cannot be recorded
};

// `folder` is walked as given; a folder that is missing or cannot be listed
// contributes nothing, and so does a directory link that leads back to a
// folder being walked. Anything that is not a directory is listed as a file.
std::vector<WalkedFile> WalkFolder(const std::filesystem::path& folder);

}  // namespace tolvar::digest
