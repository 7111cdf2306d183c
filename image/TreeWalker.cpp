// SPDX-License-Identifier: MIT
#include "image/TreeWalker.h"

namespace image {

// Walks an image's folder tree depth first, giving the visitor each entry that passes its checks
// and a WalkProblem for each that does not. WalkFolder reads one table into table_ and reports its
// files in table order. It then recurses into the subfolders MayEnter allows, growing path_ by one
// component per level. walking_ holds the table sectors on the current path and walked_ every
// table entered, which is how loops and shared tables are caught.
bool IsUsableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void TreeWalker::Walk(DirectoryRef start) {
  path_.clear();
  walking_.clear();
  walked_.clear();
  WalkFolder(start, {}, 0);
}

bool TreeWalker::MayEnter(const Subfolder& sub, uint32_t depth) {
  WalkProblem problem;
  if (depth > kMaxFolderDepth) {
    problem = WalkProblem::kTooDeep;
  } else if (sub.table.size == 0) {
    return true;  // empty folder: no table to follow
  } else if (walking_.contains(sub.table.sector)) {
    problem = WalkProblem::kLoop;
  } else if (walked_.contains(sub.table.sector)) {
    problem = WalkProblem::kSharedTable;
  } else {
    return true;
  }
  visitor_.Problem(problem, path_, sub.name);
  return false;
}

void TreeWalker::WalkFolder(DirectoryRef dir, std::string_view name, uint32_t depth) {
  const TableStatus status = volume_.ReadTable(dir, table_);
  if (status == TableStatus::kPastEnd || status == TableStatus::kTooLarge) {
    // Reported against the parent, before anything is created for the folder.
    const size_t cut = path_.size() - (name.empty() ? 0 : name.size() + 1);
    // path_ already ends in "\" and this name, appended by the parent; cutting both gives the
    // parent's path, e.g. "\A\B" with name "B" is cut to 3 bytes, "\A".
    visitor_.Problem(
        status == TableStatus::kPastEnd ? WalkProblem::kTablePastEnd : WalkProblem::kTableTooLarge,
        std::string_view(path_).substr(0, cut), name);
    return;
  }
  // Empty folders have no table, so their sector is not tracked and any number of them may share
  // one.
  if (dir.size != 0) {
    walking_.insert(dir.sector);
    walked_.insert(dir.sector);
  }
  visitor_.FolderTable(dir);
  visitor_.EnterFolder(path_, name);

  // Subfolders wait until the listing ends because recursing reuses table_ and names_, whose views
  // this loop still reads; their names are therefore copied into owned strings.
  std::vector<Subfolder> subfolders;
  names_.clear();
  const bool whole = xdvdfs::ForEachRecord(table_, dir.size, [&](const xdvdfs::DirectoryRecord& r) {
    if (!IsUsableName(r.name)) {
      visitor_.Problem(WalkProblem::kUnusableName, path_, r.name);
    } else if (!names_.insert(r.name).second) {
      // The later entry would replace the earlier one's file or folder.
      visitor_.Problem(WalkProblem::kNameTwice, path_, r.name);
    } else if (r.IsDirectory()) {
      subfolders.push_back({{r.startSector, r.byteSize}, std::string(r.name)});
    } else if (!volume_.Contains(r.startSector, r.byteSize)) {
      visitor_.Problem(WalkProblem::kDataPastEnd, path_, r.name);
    } else {
      visitor_.File(path_, r);
    }
    return true;
  });
  if (!whole) {
    visitor_.Problem(status == TableStatus::kUnreadable ? WalkProblem::kTableUnreadable
                                                        : WalkProblem::kTableDamaged,
                     path_, {});
  }

  for (const Subfolder& sub : subfolders) {
    if (!MayEnter(sub, depth + 1))
      continue;
    const size_t mark = path_.size();
    path_ += '\\';
    path_ += sub.name;
    WalkFolder(sub.table, sub.name, depth + 1);
    path_.resize(mark);
  }

  if (dir.size != 0)
    walking_.erase(dir.sector);
  visitor_.LeaveFolder();
}

}  // namespace image
