// SPDX-License-Identifier: MIT
#include "xdvdfs/DirectoryTable.h"

#include <algorithm>

#include "xdvdfs/Children.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/LittleEndian.h"

namespace xdvdfs {
namespace {

// Appends the subtree over [lo, hi] in pre-order; returns its root's node index.
uint32_t AddSubtree(std::vector<TableNode>& nodes, uint32_t lo, uint32_t hi) {
  // The middle index becomes the root. For 0..6 it is 3, and for 0..1 it is 0, which makes the
  // second entry a right child.
  const uint32_t k = lo + (hi - lo) / 2;
  const auto self = static_cast<uint32_t>(nodes.size());
  // The node is pushed before its subtrees, which gives pre-order; its offset is set later by
  // LayoutTable.
  nodes.push_back({k, kNoNode, kNoNode, 0});
  if (k > lo) {
    // The index is assigned after the recursive call returns, because push_back inside that call
    // may reallocate `nodes` and invalidate any reference taken before it.
    const uint32_t left = AddSubtree(nodes, lo, k - 1);
    nodes[self].left = left;
  }
  if (k < hi) {
    const uint32_t right = AddSubtree(nodes, k + 1, hi);
    nodes[self].right = right;
  }
  return self;
}

}  // namespace

TableLayout LayoutTable(std::span<const uint32_t> nameLengths) {
  TableLayout layout;
  // An empty list gives no nodes and a byteSize of 0.
  if (nameLengths.empty())
    return layout;
  layout.nodes.reserve(nameLengths.size());
  AddSubtree(layout.nodes, 0, static_cast<uint32_t>(nameLengths.size() - 1));
  uint32_t b = 0;
  for (TableNode& node : layout.nodes) {
    const uint32_t c = EntryLength(nameLengths[node.child]);
    const uint32_t sectorEnd = (b + kSectorSize - 1) / kSectorSize * kSectorSize;
    // An entry that does not fit in what is left of the current sector moves to the next sector
    // boundary. For example, b=2020 with c=40 leaves only 28 bytes, so the entry starts at 2048.
    if (b > 0 && sectorEnd - b < c)
      b = sectorEnd;
    node.offset = b;
    b += c;
  }
  layout.byteSize = b;
  return layout;
}

void EncodeTable(std::span<SourceEntry* const> children, const TableLayout& layout,
                 std::span<unsigned char> out) {
  // Bytes that no entry covers, including sector tails, stay 0xFF.
  std::fill(out.begin(), out.end(), 0xFF);
  for (const TableNode& node : layout.nodes) {
    const SourceEntry& e = *children[node.child];
    const std::string_view name = LeafName(e.path);
    unsigned char* p = out.data() + node.offset;
    const auto link = [&](uint32_t target) {
      // Links count 4-byte units, and 0 means no child. The root is node 0 at offset 0 and is
      // never anyone's child, so 0 is free to mean none.
      return static_cast<uint16_t>(target == kNoNode ? 0 : layout.nodes[target].offset / 4);
    };
    PutU16(p, link(node.left));
    PutU16(p + 2, link(node.right));
    PutU32(p + 4, e.startSector);
    PutU32(p + 8, e.byteSize);
    p[12] = e.IsDirectory() ? kAttrDirectory : kAttrFile;
    p[13] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), p + kEntryHeaderBytes);
  }
}

}  // namespace xdvdfs
