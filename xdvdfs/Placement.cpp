// SPDX-License-Identifier: MIT
#include "xdvdfs/Placement.h"

#include "xdvdfs/Constants.h"

namespace xdvdfs {

// The sum is kept in 64 bits and checked after each entry, so the total cannot wrap before it is
// found too large.
std::optional<uint32_t> TotalDataSectors(const EntryList& discOrder, uint32_t capacity) {
  uint64_t total = 0;
  for (const SourceEntry* e : discOrder) {
    total += e->sectorCount;
    if (total > capacity)
      return std::nullopt;
  }
  return static_cast<uint32_t>(total);
}

std::optional<Placement> PlaceEntries(const EntryList& discOrder, bool pad,
                                      uint32_t edgeBufferMiB) {
  // The value is widened before multiplying so a large MiB count cannot overflow; a buffer that
  // fills all the data capacity is refused.
  const uint64_t buffer = pad ? uint64_t{edgeBufferMiB} * kSectorsPerMiB : 0;
  if (buffer >= kDataCapacity)
    return std::nullopt;
  const uint32_t dataEnd = kEndOfDvdArea - static_cast<uint32_t>(buffer);
  const auto total = TotalDataSectors(discOrder, dataEnd - kFirstDataSector);
  if (!total)
    return std::nullopt;
  Placement p;
  p.dataSectors = *total;
  // Padded data ends flush against the buffer.
  p.firstDataSector = pad ? dataEnd - *total : kFirstDataSector;
  // The buffer lies inside the padded image, which keeps its full size.
  const uint32_t end = pad ? kEndOfDvdArea : p.firstDataSector + *total;
  // This rounds up to the granule: with a granule of 32, an end of 300 gives 320.
  p.imageSectors = (end + kImageGranule - 1) / kImageGranule * kImageGranule;
  uint32_t cursor = p.firstDataSector;
  for (SourceEntry* e : discOrder) {
    // Empty entries are skipped and take no sectors.
    if (e->byteSize == 0)
      continue;
    e->startSector = cursor;
    cursor += e->sectorCount;
  }
  return p;
}

}  // namespace xdvdfs
