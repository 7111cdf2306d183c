// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace xdvdfs {

inline constexpr uint32_t kSectorSize = 2048;
inline constexpr uint32_t kFirstDataSector = 264;
inline constexpr uint32_t kEndOfDvdArea = 2'290'000;
inline constexpr uint32_t kDataCapacity = kEndOfDvdArea - kFirstDataSector;  // sectors
inline constexpr uint32_t kSectorsPerMiB = (1u << 20) / kSectorSize;
inline constexpr uint32_t kImageGranule = 32;        // sectors
inline constexpr uint32_t kLayer1Start = 1'715'632;  // sector
inline constexpr uint32_t kIsoDescriptorSector = 16;
inline constexpr uint32_t kVolumeDescriptorSector = 32;
// Tree links count 4-byte units in 16 bits, so no entry may start past this.
inline constexpr uint32_t kMaxTableBytes = 65535u * 4u;
inline constexpr uint32_t kMaxNameBytes = 255;

inline constexpr uint64_t SectorsFor(uint64_t bytes) {
  return (bytes + kSectorSize - 1) / kSectorSize;
}

}  // namespace xdvdfs
