// SPDX-License-Identifier: MIT
#pragma once
// Which entries of the name-ordered list sit directly in a directory. An entry
// is a child of directory P when its path is Q followed by at least one byte
// and no backslash after the first of those bytes, Q being P with a trailing
// backslash ("\" stays "\"); prefixes compare exactly. Built in one pass so
// that every table is found without rescanning the whole list.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

class ChildIndex {
 public:
  ChildIndex() = default;
  // `byName` must already be sorted; children keep its order.
  explicit ChildIndex(const EntryList& byName);

  // A directory's children as listed folder by folder, in name order.
  void Assign(const SourceEntry& directory, std::vector<SourceEntry*> children);

  std::span<SourceEntry* const> ChildrenOf(const SourceEntry& directory) const;

 private:
  std::unordered_map<std::string, std::vector<SourceEntry*>> byPrefix_;
};

// Directory path with its trailing backslash, the prefix its children share.
std::string ChildPrefix(std::string_view directoryPath);

// The name an entry has inside its parent's table: the bytes after the last
// backslash.
std::string_view LeafName(std::string_view path);

// Disc order of a scanned tree: a directory, its files, then each
// subdirectory depth first. Appends to `discOrder`.
void AppendDiscOrder(const ChildIndex& index, SourceEntry* directory, EntryList& discOrder);

}  // namespace xdvdfs
