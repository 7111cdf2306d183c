#include "FolderWalk.h"

#include <algorithm>
#include <system_error>

#include "DigestRecord.h"

namespace tolvar::digest {
namespace {

namespace fs = std::filesystem;

// One folder being walked. Its listing is read whole so that no directory
// handle stays open below it, however deep the tree.
struct Level {
  std::vector<fs::directory_entry> entries;
  std::size_t next = 0;
  std::optional<std::string> recordPath;
  fs::path canonical;  // to recognise a link back to it
};

std::vector<fs::directory_entry> ListFolder(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(*it);
  return entries;
}

std::string HostName(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

std::vector<WalkedFile> WalkFolder(const fs::path& folder) {
  std::vector<WalkedFile> files;
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec)
    return files;

  std::vector<Level> stack;
  stack.push_back(Level{ListFolder(folder), 0, std::string(), root});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.entries.size()) {
      stack.pop_back();
      continue;
    }
    const fs::directory_entry& entry = level.entries[level.next++];
    const std::string name = HostName(entry.path());
    std::optional<std::string> recordPath = JoinRecordPath(level.recordPath, name);

    if (!entry.is_directory(ec)) {
      files.push_back(WalkedFile{entry.path(), std::move(recordPath)});
      continue;
    }
    fs::path canonical = level.canonical / entry.path().filename();
    if (entry.is_symlink(ec)) {
      canonical = fs::canonical(entry.path(), ec);
      if (ec)
        continue;
      const bool leadsBack = std::any_of(stack.begin(), stack.end(), [&](const Level& open) {
        return open.canonical == canonical;
      });
      if (leadsBack)
        continue;
    }
    // `level` may move when the stack grows.
    std::vector<fs::directory_entry> entries = ListFolder(entry.path());
    stack.push_back(Level{std::move(entries), 0, std::move(recordPath), std::move(canonical)});
  }
  return files;
}

}  // namespace tolvar::digest
