// SPDX-License-Identifier: MIT
#pragma once
// Name order of a tree listed depth first: each folder's entry, then all
// that lies below it, before its next sibling. Where every name is below
// 0x80 the table comparison is a strict total order, and a folder's contents
// sort as its own name followed by "\" among its siblings; so sorting each
// folder's children on their own names, with that second key for a
// subfolder's contents, lists the tree exactly as sorting whole paths does,
// with short keys and small sorts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "xdvdfs/Children.h"
#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

class FolderTree {
 public:
  // The folder whose entry is at `index` of the list; the first is the root.
  // Returns the folder's number.
  uint32_t BeginFolder(size_t index);
  // Everything below the folder lies before `end` in the list.
  void EndFolder(uint32_t folder, size_t end);

  // Puts `list`, the tree as listed, in name order and gives each folder's
  // children in that order. False, leaving both alone, when a name holds a
  // byte of 0x80 or more: the order of such names depends on the whole list,
  // which only the whole-path sort sees.
  bool Sort(EntryList& list, ChildIndex& children) const;

 private:
  struct Folder {
    uint32_t index;
    uint32_t end;
    uint32_t folders;  // itself and all below it, numbered in a row
  };
  struct Key {
    const char* name;
    uint32_t size;
    uint32_t code;  // the child's index times two, plus one for its contents
  };

  void Emit(uint32_t folder, const std::vector<SourceEntry*>& listed,
            std::vector<SourceEntry*>& out, ChildIndex& children) const;

  std::vector<Folder> folders_;
};

}  // namespace xdvdfs
