// SPDX-License-Identifier: MIT
#pragma once
// The descriptor sectors in front of the data.
//
// Sector 16, ISO 9660 primary volume descriptor (other bytes zero):
//   0 type 1 | 1-5 "CD001" | 6 version 1 | 80-87 image sectors LE then BE
//   120-131 set size 1, sequence 1, block size 2048 (16-bit LE then BE each)
//   190-812 blanks | 813-880 four dates of sixteen "0" and a zero byte | 881 1
// Sector 17, set terminator: 0xFF "CD001" 1.
// Sector 32, XDVDFS volume descriptor:
//   0-19 "MICROSOFT*XBOX*MEDIA" | 20 u32 root table sector | 24 u32 root table
//   bytes | 2028-2047 the magic again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace xdvdfs {

inline constexpr std::string_view kMagic = "MICROSOFT*XBOX*MEDIA";

// Fills 4096 bytes: sectors 16 and 17.
void EncodeIsoDescriptors(uint32_t imageSectors, std::span<unsigned char, 4096> out);

// The head of sector 16 up to the image sectors' little-endian copy.
inline constexpr size_t kIsoHeadBytes = 84;

// The image sectors sector 16 records; empty unless its head is that of a
// primary volume descriptor.
std::optional<uint32_t> DecodeIsoImageSectors(std::span<const unsigned char, kIsoHeadBytes> head);

struct VolumeDescriptor {
  uint32_t rootSector = 0;
  uint32_t rootSize = 0;
};

void EncodeVolumeDescriptor(const VolumeDescriptor& v, std::span<unsigned char, 2048> out);

// Empty unless both magic strings are in place.
std::optional<VolumeDescriptor> DecodeVolumeDescriptor(std::span<const unsigned char, 2048> in);

}  // namespace xdvdfs
