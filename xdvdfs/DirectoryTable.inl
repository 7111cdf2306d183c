// SPDX-License-Identifier: MIT
#pragma once
#include "xdvdfs/Constants.h"
#include "xdvdfs/LittleEndian.h"

namespace xdvdfs {

template <typename Visit>
bool ForEachRecord(std::span<const unsigned char> table, uint32_t tableSize, Visit&& visit) {
  uint64_t offset = 0;
  while (offset < tableSize) {
    const uint64_t inSector = offset % kSectorSize;
    if (inSector > kSectorSize - 8) {
      offset += kSectorSize - inSector;
      continue;
    }
    if (offset + kEntryHeaderBytes > table.size())
      return false;
    const unsigned char* p = table.data() + offset;
    DirectoryRecord r;
    r.startSector = GetU32(p + 4);
    if (r.startSector == 0xFFFFFFFF) {
      offset += kSectorSize - inSector;
      continue;
    }
    r.left = GetU16(p);
    r.right = GetU16(p + 2);
    r.byteSize = GetU32(p + 8);
    r.attributes = p[12];
    const uint32_t nameLength = p[13];
    if (offset + kEntryHeaderBytes + nameLength > table.size())
      return false;
    r.name = std::string_view(reinterpret_cast<const char*>(p + kEntryHeaderBytes), nameLength);
    if (!visit(r))
      return true;
    offset += EntryLength(nameLength);
  }
  return true;
}

}  // namespace xdvdfs
