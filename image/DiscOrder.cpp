// SPDX-License-Identifier: MIT
#include "image/DiscOrder.h"

#include <algorithm>
#include <numeric>

namespace image {
namespace {

// Collector records entries in walk order, with parent_ parallel to them. folders_ is a stack of
// the open folders' entry indexes, so a file's folder is always its top.
class Collector final : public WalkVisitor {
 public:
  Collector(std::vector<DiscEntry>& entries, const ProblemFn& problem)
      : entries_(entries), problem_(problem) {}

  // The table is kept until the next EnterFolder, which records it as the new folder's sector and
  // size.
  void FolderTable(DirectoryRef table) override { table_ = table; }
  void EnterFolder(std::string_view path, std::string_view) override {
    folders_.push_back(entries_.size());
    entries_.push_back({true, path.empty() ? "\\" : std::string(path),
                        table_.size == 0 ? 0 : table_.sector, table_.size});
    // The folder just pushed is the top of the stack, so its parent is the one below it. The start
    // folder has none and gets SIZE_MAX.
    parent_.push_back(folders_.size() < 2 ? SIZE_MAX : folders_[folders_.size() - 2]);
  }
  void LeaveFolder() override { folders_.pop_back(); }
  void File(std::string_view folderPath, const xdvdfs::DirectoryRecord& r) override {
    std::string path(folderPath);
    path += '\\';
    path += r.name;
    entries_.push_back({false, std::move(path), r.byteSize == 0 ? 0 : r.startSector, r.byteSize});
    // Files arrive between EnterFolder and LeaveFolder, so the top of the stack is their folder.
    parent_.push_back(folders_.back());
  }
  void Problem(WalkProblem p, std::string_view folderPath, std::string_view name) override {
    problem_(p, folderPath, name);
  }

  // Index of each entry's folder (SIZE_MAX for the start folder).
  std::vector<size_t> parent_;

 private:
  std::vector<DiscEntry>& entries_;
  const ProblemFn& problem_;
  DirectoryRef table_;
  std::vector<size_t> folders_;  // entries of the folders being walked
};

}  // namespace

std::vector<DiscEntry> ListInDiscOrder(Volume& volume, DirectoryRef start,
                                       const ProblemFn& problem) {
  std::vector<DiscEntry> walked;
  Collector collector(walked, problem);
  TreeWalker(volume, collector).Walk(start);
  // A dataless entry sorts just after its folder: twice the folder's sector
  // plus one. A folder without data is itself dataless, so follow the chain.
  std::vector<uint64_t> key(walked.size());
  for (size_t i = 0; i < walked.size(); ++i) {
    size_t at = i;
    uint64_t late = 0;
    // Climbs through dataless entries until it reaches one with data or the start folder. The low
    // bit marks the entry as sorting after that ancestor.
    while (walked[at].size == 0 && collector.parent_[at] != SIZE_MAX) {
      at = collector.parent_[at];
      late = 1;
    }
    // A file at sector 500 gets key 1000. An empty file whose folder's table is at 300 gets 601:
    // after the folder's 600, before anything at sector 301 (602). An entry whose whole chain is
    // dataless gets 1, just after a dataless start folder's 0.
    key[i] = uint64_t{walked[at].size == 0 ? 0 : walked[at].sector} << 1 | late;
  }
  std::vector<size_t> order(walked.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps the walk's order among equal keys, so empty siblings stay in walk order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
  std::vector<DiscEntry> sorted;
  sorted.reserve(walked.size());
  for (size_t i : order)
    sorted.push_back(std::move(walked[i]));
  return sorted;
}

}  // namespace image
