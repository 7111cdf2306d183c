#pragma once
#include <cstdint>
#include <optional>

#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

struct Placement {
  uint32_t firstDataSector = 0;
  uint32_t dataSectors = 0;
  uint32_t imageSectors = 0;  // a multiple of 32
};

// Total data sectors of the disc-order list, or empty when they exceed the
// DVD's data capacity.
std::optional<uint32_t> TotalDataSectors(const EntryList& discOrder);

// Gives every entry with data its start sector, from sector 264 or, padded,
// so that the data ends at sector 2,290,000. Empty (and nothing placed) when
// the data does not fit.
std::optional<Placement> PlaceEntries(const EntryList& discOrder, bool pad);

}  // namespace xdvdfs
