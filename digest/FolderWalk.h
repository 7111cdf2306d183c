// SPDX-License-Identifier: MIT
#pragma once
// Lists the files below a folder in digest order: depth first, each folder in
// the order the file system lists it, a sub-folder walked completely before
// the next name of its parent.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::digest {

struct WalkedFile {
  std::filesystem::path hostPath;         // where to read it
  std::optional<std::string> recordPath;  // empty when the path cannot be recorded
};

// A file or folder by device and inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct Walk {
  std::vector<WalkedFile> files;
  // A folder below `folder` could not be listed (no access, past the path
  // limit): its files would be missing without a word.
  bool incomplete = false;
};

// `folder` is walked as given; when it is missing or cannot be listed it
// contributes nothing. Each real folder is walked once: a later directory
// link to a folder already walked, or one leading back into the walk, is
// passed over. `excluded` (the digest file itself) is left out. Anything
// else that is not a directory is listed as a file.
Walk WalkFolder(const std::filesystem::path& folder, std::optional<FileId> excluded);

}  // namespace tolvar::digest
