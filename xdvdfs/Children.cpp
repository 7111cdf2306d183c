// SPDX-License-Identifier: MIT
#include "xdvdfs/Children.h"

namespace xdvdfs {

// Appends a backslash only when one is missing: "\" stays "\", "\a" becomes "\a\", and an empty
// path becomes "\".
std::string ChildPrefix(std::string_view p) {
  std::string q(p);
  if (q.empty() || q.back() != '\\')
    q.push_back('\\');
  return q;
}

// A path with no backslash is returned whole.
std::string_view LeafName(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first pass makes an empty list for every directory, so the second pass files an entry only
// under a prefix that belongs to a directory; any other entry is dropped.
ChildIndex::ChildIndex(const EntryList& byName) {
  for (const SourceEntry* e : byName) {
    if (e->IsDirectory())
      byPrefix_.try_emplace(ChildPrefix(e->path));
  }
  auto addTo = [this](std::string_view prefix, SourceEntry* e) {
    auto it = byPrefix_.find(std::string(prefix));
    if (it != byPrefix_.end())
      it->second.push_back(e);
  };
  for (SourceEntry* e : byName) {
    const std::string_view s = e->path;
    const size_t j = s.rfind('\\');
    if (j == std::string_view::npos)
      continue;
    // The bytes after the prefix may hold a backslash only as their first byte,
    // so the prefix ends at the last backslash or at the one before it.
    if (j + 1 < s.size())
      addTo(s.substr(0, j + 1), e);
    // For "\x\\y", the entry is also tried under "\x\", where its name would start with a
    // backslash.
    if (j >= 1 && s[j - 1] == '\\')
      addTo(s.substr(0, j), e);
  }
}

// Replaces whatever list the constructor built for that directory.
void ChildIndex::Assign(const SourceEntry& directory, std::vector<SourceEntry*> children) {
  byPrefix_[ChildPrefix(directory.path)] = std::move(children);
}

std::span<SourceEntry* const> ChildIndex::ChildrenOf(const SourceEntry& directory) const {
  auto it = byPrefix_.find(ChildPrefix(directory.path));
  if (it == byPrefix_.end())
    return {};
  return it->second;
}

// Adds the directory, then its non-directory children in index order, then recurses into each
// subdirectory, so recursion depth equals the tree's depth.
void AppendDiscOrder(const ChildIndex& index, SourceEntry* directory, EntryList& discOrder) {
  discOrder.Add(directory);
  const auto children = index.ChildrenOf(*directory);
  for (SourceEntry* c : children) {
    if (!c->IsDirectory())
      discOrder.Add(c);
  }
  for (SourceEntry* c : children) {
    if (c->IsDirectory())
      AppendDiscOrder(index, c, discOrder);
  }
}

}  // namespace xdvdfs
