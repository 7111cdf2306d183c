// SPDX-License-Identifier: MIT
#include "xdvdfs/VolumeDescriptor.h"

#include <algorithm>
#include <cstring>

#include "xdvdfs/LittleEndian.h"

namespace xdvdfs {
namespace {

constexpr unsigned char kPrimaryDescriptorType = 1;
constexpr std::string_view kIsoIdentifier = "CD001";
constexpr size_t kImageSectorsAt = 80;  // little-endian, then big-endian
// This ties the decoded head's length to the end of the little-endian copy, the only part decoding
// reads past the identifier.
static_assert(kImageSectorsAt + 4 == kIsoHeadBytes);

// The value is written little-endian then big-endian, like ISO 9660's both-byte fields: 2048
// becomes 00 08 08 00.
void PutBothEndian16(unsigned char* p, uint16_t v) {
  PutU16(p, v);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

}  // namespace

void EncodeIsoDescriptors(uint32_t imageSectors, std::span<unsigned char, 4096> out) {
  // The buffer is zeroed first because only the listed fields are written.
  std::fill(out.begin(), out.end(), 0);
  unsigned char* pvd = out.data();
  pvd[0] = kPrimaryDescriptorType;
  std::memcpy(pvd + 1, kIsoIdentifier.data(), kIsoIdentifier.size());
  pvd[6] = 1;
  PutU32(pvd + kImageSectorsAt, imageSectors);
  PutU32BigEndian(pvd + kImageSectorsAt + 4, imageSectors);
  // These are the volume set size, sequence number and logical block size, at 120, 124 and 128.
  PutBothEndian16(pvd + 120, 1);
  PutBothEndian16(pvd + 124, 1);
  PutBothEndian16(pvd + 128, 2048);
  std::fill(pvd + 190, pvd + 813, ' ');
  // Each date field is 17 bytes: sixteen '0' digits, with the last byte left zero by the fill.
  for (int date = 0; date < 4; ++date)
    std::fill_n(pvd + 813 + 17 * date, 16, '0');
  // File structure version.
  pvd[881] = 1;

  // The set terminator fills the second 2048 bytes.
  unsigned char* term = out.data() + 2048;
  term[0] = 0xFF;
  std::memcpy(term + 1, kIsoIdentifier.data(), kIsoIdentifier.size());
  term[6] = 1;
}

std::optional<uint32_t> DecodeIsoImageSectors(std::span<const unsigned char, kIsoHeadBytes> head) {
  // Only the type and identifier are checked, not the version byte.
  if (head[0] != kPrimaryDescriptorType ||
      std::memcmp(head.data() + 1, kIsoIdentifier.data(), kIsoIdentifier.size()) != 0) {
    return std::nullopt;
  }
  return GetU32(head.data() + kImageSectorsAt);
}

void EncodeVolumeDescriptor(const VolumeDescriptor& v, std::span<unsigned char, 2048> out) {
  std::fill(out.begin(), out.end(), 0);
  std::memcpy(out.data(), kMagic.data(), kMagic.size());
  PutU32(out.data() + 20, v.rootSector);
  PutU32(out.data() + 24, v.rootSize);
  // The magic sits at both ends, and DecodeVolumeDescriptor refuses a sector missing either.
  std::memcpy(out.data() + 2028, kMagic.data(), kMagic.size());
}

std::optional<VolumeDescriptor> DecodeVolumeDescriptor(std::span<const unsigned char, 2048> in) {
  if (std::memcmp(in.data(), kMagic.data(), kMagic.size()) != 0 ||
      std::memcmp(in.data() + 2028, kMagic.data(), kMagic.size()) != 0) {
    return std::nullopt;
  }
  return VolumeDescriptor{GetU32(in.data() + 20), GetU32(in.data() + 24)};
}

}  // namespace xdvdfs
