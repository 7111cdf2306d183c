// SPDX-License-Identifier: MIT
#include "xdvdfs/FolderOrder.h"

#include <algorithm>
#include <string_view>

#include "xdvdfs/NameOrder.h"

namespace xdvdfs {
namespace {

unsigned char Mapped(char c) {
  return kUpcaseTable[static_cast<unsigned char>(c)];
}

}  // namespace

// Folders are numbered as they begin, so a folder's descendants take the numbers right after it;
// end and folders keep their one-entry values until EndFolder sets them.
uint32_t FolderTree::BeginFolder(size_t index) {
  folders_.push_back({static_cast<uint32_t>(index), static_cast<uint32_t>(index + 1), 1});
  return static_cast<uint32_t>(folders_.size() - 1);
}

void FolderTree::EndFolder(uint32_t folder, size_t end) {
  folders_[folder].end = static_cast<uint32_t>(end);
  // This counts the folders begun since this one, itself included. That is its whole subtree,
  // provided every folder below it has begun by now and no later sibling has.
  folders_[folder].folders = static_cast<uint32_t>(folders_.size() - folder);
}

void FolderTree::Emit(uint32_t folder, const std::vector<SourceEntry*>& listed,
                      std::vector<SourceEntry*>& out, ChildIndex& children) const {
  const Folder& f = folders_[folder];
  std::vector<Key> keys;
  // A child folder's entry begins its run; the next sibling follows the run.
  uint32_t next = folder + 1;
  // Only direct children are walked: a subfolder's range is skipped by jumping to its end, and
  // next skips its subtree to reach the following sibling's number.
  for (uint32_t i = f.index + 1; i < f.end;) {
    const std::string_view name = LeafName(listed[i]->path);
    const auto size = static_cast<uint32_t>(name.size());
    keys.push_back({name.data(), size, i * 2});
    if (next < folders_.size() && folders_[next].index == i) {
      // Take folder "A", numbered 3, at index 5: it gets keys 10 and 7. Against a sibling "A.txt"
      // the ends compare as 0, 0x2E and 0x5C, so the order is A, then A.txt, then A's contents,
      // just as whole paths sort.
      keys.push_back({name.data(), size, next * 2 + 1});
      i = folders_[next].end;
      next += folders_[next].folders;
    } else {
      ++i;
    }
  }
  // Bytes below 0x80 stay below it through the table, so plain differences
  // never wrap. A name ends in NUL, a folder's contents in a backslash; names
  // hold neither, so only the same key compares equal.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    const uint32_t n = std::min(a.size, b.size);
    for (uint32_t i = 0; i < n; ++i) {
      if (a.name[i] != b.name[i] && Mapped(a.name[i]) != Mapped(b.name[i]))
        return Mapped(a.name[i]) < Mapped(b.name[i]);
    }
    const int endA = a.size > n ? Mapped(a.name[n]) : (a.code % 2 ? '\\' : 0);
    const int endB = b.size > n ? Mapped(b.name[n]) : (b.code % 2 ? '\\' : 0);
    return endA < endB;
  });
  std::vector<SourceEntry*> own;
  own.reserve(keys.size());
  for (const Key& k : keys) {
    // An even code emits the entry and records it as a direct child; an odd code recurses, placing
    // a subfolder's contents where its key falls.
    if (k.code % 2 == 0) {
      out.push_back(listed[k.code / 2]);
      own.push_back(listed[k.code / 2]);
    } else {
      Emit(k.code / 2, listed, out, children);
    }
  }
  children.Assign(*listed[f.index], std::move(own));
}

bool FolderTree::Sort(EntryList& list, ChildIndex& children) const {
  const std::vector<SourceEntry*>& listed = list.items();
  if (folders_.empty() || folders_[0].index != 0 || folders_[0].end != listed.size())
    return false;
  // This is checked before anything is written, so a false return leaves list and children
  // unchanged.
  for (const SourceEntry* e : listed) {
    for (const char c : LeafName(e->path)) {
      if (static_cast<unsigned char>(c) >= 0x80)
        return false;
    }
  }
  std::vector<SourceEntry*> out;
  out.reserve(listed.size());
  out.push_back(listed[0]);
  Emit(0, listed, out, children);
  list.items() = std::move(out);
  return true;
}

}  // namespace xdvdfs
