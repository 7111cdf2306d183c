// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>

#include "xdvdfs/Constants.h"
#include "xdvdfs/SourceEntry.h"

namespace xdvdfs {

struct Placement {
  uint32_t firstDataSector = 0;
  uint32_t dataSectors = 0;
  uint32_t imageSectors = 0;  // a multiple of 32
};

// Total data sectors of the disc-order list, or empty when they exceed
// `capacity` sectors.
std::optional<uint32_t> TotalDataSectors(const EntryList& discOrder,
                                         uint32_t capacity = kDataCapacity);

// Largest outer-edge buffer, in MiB, that leaves room for at least one sector
// of data.
inline constexpr uint32_t kMaxEdgeBufferMiB = (kDataCapacity - 1) / kSectorsPerMiB;

// Gives every entry with data its start sector, from sector 264 or, padded,
// so that the data ends `edgeBufferMiB` MiB before sector 2,290,000; a padded
// image is always 2,290,016 sectors, the buffer staying zero. Empty (and
// nothing placed) when the data does not fit.
std::optional<Placement> PlaceEntries(const EntryList& discOrder, bool pad,
                                      uint32_t edgeBufferMiB = 0);

}  // namespace xdvdfs
