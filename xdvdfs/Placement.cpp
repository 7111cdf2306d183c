#include "xdvdfs/Placement.h"

#include "xdvdfs/Constants.h"

namespace xdvdfs {

std::optional<uint32_t> TotalDataSectors(const EntryList& discOrder) {
  uint64_t total = 0;
  for (const SourceEntry* e : discOrder) {
    total += e->sectorCount;
    if (total > kDataCapacity)
      return std::nullopt;
  }
  return static_cast<uint32_t>(total);
}

std::optional<Placement> PlaceEntries(const EntryList& discOrder, bool pad) {
  const auto total = TotalDataSectors(discOrder);
  if (!total)
    return std::nullopt;
  Placement p;
  p.dataSectors = *total;
  p.firstDataSector = pad ? kEndOfDvdArea - *total : kFirstDataSector;
  const uint32_t end = p.firstDataSector + *total;
  p.imageSectors = (end + kImageGranule - 1) / kImageGranule * kImageGranule;
  uint32_t cursor = p.firstDataSector;
  for (SourceEntry* e : discOrder) {
    if (e->byteSize == 0)
      continue;
    e->startSector = cursor;
    cursor += e->sectorCount;
  }
  return p;
}

}  // namespace xdvdfs
