// SPDX-License-Identifier: MIT
#include "FolderWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_set>

#include "DigestRecord.h"

namespace tolvar::digest {
namespace {

namespace fs = std::filesystem;

// One folder being walked. Its listing is read whole so that no directory
// handle stays open below it, however deep the tree.
struct Level {
  std::vector<fs::directory_entry> entries;
  // The index of the next entry to visit; it is kept so a parent resumes where it left off.
  std::size_t next = 0;
  // Empty when this folder's path cannot be recorded. JoinRecordPath then leaves every child empty
  // as well.
  std::optional<std::string> recordPath;
};

// False when the folder could not be listed whole.
bool ListFolder(const fs::path& folder, std::vector<fs::directory_entry>& entries) {
  // Listing stops at the first error, but entries read before it stay in `entries`.
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(*it);
  return !ec;
}

std::optional<FileId> IdOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    // The key is inode × 31 + device.
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 31u +
                                      static_cast<std::uint64_t>(id.device));
  }
};

std::string HostName(const fs::path& path) {
  // The UTF-8 name is copied byte for byte.
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

Walk WalkFolder(const fs::path& folder, std::optional<FileId> excluded) {
  Walk walk;
  const auto rootId = IdOf(folder);
  if (!rootId)
    return walk;
  // The root's id is seeded so that a link back to the root is skipped.
  std::unordered_set<FileId, FileIdHash> walked{*rootId};

  std::vector<Level> stack(1);
  stack.back().recordPath = std::string();
  ListFolder(folder, stack.back().entries);
  std::error_code ec;
  while (!stack.empty()) {
    Level& level = stack.back();
    // A finished level is popped, and the parent resumes at its saved `next`.
    if (level.next == level.entries.size()) {
      stack.pop_back();
      continue;
    }
    // `next` is advanced before any push_back, which may move the levels.
    const fs::directory_entry& entry = level.entries[level.next++];
    const std::string name = HostName(entry.path());
    std::optional<std::string> recordPath = JoinRecordPath(level.recordPath, name);

    // Non-directories are taken as files, and so are entries whose type cannot be read, because
    // is_directory with an error code returns false.
    if (!entry.is_directory(ec)) {
      // The comparison is by device and inode through stat, so the output file is skipped under
      // any name or link.
      if (excluded && IdOf(entry.path()) == excluded)
        continue;
      walk.files.push_back(WalkedFile{entry.path(), std::move(recordPath)});
      continue;
    }
    const auto id = IdOf(entry.path());
    if (!id) {
      walk.incomplete = true;
      return walk;
    }
    if (!walked.insert(*id).second)
      continue;  // walked already, through another name or as a parent
    Level next;
    next.recordPath = std::move(recordPath);
    // Failing to list any subfolder stops the whole walk and marks it incomplete.
    if (!ListFolder(entry.path(), next.entries)) {
      walk.incomplete = true;
      return walk;
    }
    stack.push_back(std::move(next));  // `level` may move here
  }
  return walk;
}

}  // namespace tolvar::digest
