// SPDX-License-Identifier: MIT
#pragma once
// A directory table: its children as a balanced binary search tree, laid out
// in pre-order, each entry on a 4-byte boundary and never across a sector.
//
// Entry bytes (little-endian):
//   0  u16 left subtree offset, 4-byte units (0 = none)
//   2  u16 right subtree offset
//   4  u32 start sector (0 = no data)
//   8  u32 size in bytes
//   12 u8  attributes (0x30 directory, 0x20 file)
//   13 u8  name length
//   14 name bytes, then 0xFF up to the next multiple of 4
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

inline constexpr uint8_t kAttrDirectory = 0x30;
inline constexpr uint8_t kAttrFile = 0x20;
inline constexpr uint8_t kAttrDirectoryBit = 0x10;
inline constexpr uint32_t kEntryHeaderBytes = 14;
inline constexpr uint32_t kNoNode = 0xFFFFFFFF;

constexpr uint32_t EntryLength(uint32_t nameLength) {
  return (kEntryHeaderBytes + nameLength + 3) & ~3u;
}

struct TableNode {
  uint32_t child;   // index into the children, in name order
  uint32_t left;    // node index of the left subtree's root, or kNoNode
  uint32_t right;   // node index of the right subtree's root, or kNoNode
  uint32_t offset;  // bytes from the start of the table
};

struct TableLayout {
  std::vector<TableNode> nodes;  // pre-order; node 0 is the tree's root
  uint32_t byteSize = 0;         // offset just past the last entry
};

// The tree over `nameLengths.size()` children in name order: every subtree
// over [lo, hi] has its root at lo + (hi - lo) / 2.
TableLayout LayoutTable(std::span<const uint32_t> nameLengths);

// Writes the table of `children` (name order, sized and placed) into `out`,
// which must hold the layout's whole sectors; unused bytes become 0xFF.
void EncodeTable(std::span<SourceEntry* const> children, const TableLayout& layout,
                 std::span<unsigned char> out);

// One entry as read back from a table.
struct DirectoryRecord {
  uint16_t left = 0;
  uint16_t right = 0;
  uint32_t startSector = 0;
  uint32_t byteSize = 0;
  uint8_t attributes = 0;
  std::string_view name;  // points into the table bytes

  bool IsDirectory() const { return (attributes & kAttrDirectoryBit) != 0; }
};

// Walks a table front to back, ignoring the tree links: positions past 2040
// within a sector and fill bytes (start sector 0xFFFFFFFF) move on to the next
// sector. `table` holds the table's bytes as far as they could be read;
// `tableSize` is the size the parent records. Stops with false when an entry
// does not fit inside `table` (damaged image); `visit` returns false to stop.
template <typename Visit>
bool ForEachRecord(std::span<const unsigned char> table, uint32_t tableSize, Visit&& visit);

}  // namespace xdvdfs

#include "xdvdfs/DirectoryTable.inl"
