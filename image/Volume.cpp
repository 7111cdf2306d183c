// SPDX-License-Identifier: MIT
#include "image/Volume.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp1252.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace image {

using xdvdfs::kSectorSize;

namespace {

// Mounts an XDVDFS volume by probing for its descriptor at several device offsets, then serves
// bounds-checked reads of directory tables through a SectorCache and resolves start paths. Mount
// keeps the first base whose descriptor decodes, and every later sector address is that base plus
// sector times kSectorSize. ReadTable checks size and bounds before any read, and FindDirectory
// uses it to descend one path component at a time.
std::optional<xdvdfs::VolumeDescriptor> DescriptorAt(ImageDevice& device, uint64_t base) {
  std::array<unsigned char, kSectorSize> sector{};
  const uint64_t at = base + uint64_t{xdvdfs::kVolumeDescriptorSector} * kSectorSize;
  if (device.Size() != ImageDevice::kUnknownSize && at + kSectorSize > device.Size()) {
    return std::nullopt;
  }
  if (device.ReadAt(at, sector) != kSectorSize)
    return std::nullopt;
  return xdvdfs::DecodeVolumeDescriptor(sector);
}

}  // namespace

std::unique_ptr<Volume> Volume::Mount(ImageDevice& device) {
  // Base 0 comes first, then the dump offsets in kDiscDumpOffsets order; the first that yields a
  // descriptor wins.
  std::array<uint64_t, 1 + kDiscDumpOffsets.size()> bases{0};
  std::copy(kDiscDumpOffsets.begin(), kDiscDumpOffsets.end(), bases.begin() + 1);
  for (const uint64_t base : bases) {
    if (const auto vd = DescriptorAt(device, base)) {
      // make_unique cannot reach the private constructor, hence the plain new.
      return std::unique_ptr<Volume>(new Volume(device, base, {vd->rootSector, vd->rootSize}));
    }
  }
  return nullptr;
}

uint64_t Volume::DeviceOffset(uint32_t sector) const {
  return baseOffset_ + uint64_t{sector} * kSectorSize;
}

bool Volume::Contains(uint32_t sector, uint64_t bytes) const {
  if (bytes == 0)
    return true;
  const uint64_t size = device_.Size();
  if (size == ImageDevice::kUnknownSize)
    return true;
  const uint64_t start = DeviceOffset(sector);
  // Subtracting instead of adding keeps start + bytes from overflowing; e.g. with size 10000 and
  // start 8192, 2048 bytes fail since 2048 > 1808.
  return start <= size && bytes <= size - start;
}

TableStatus Volume::ReadTable(DirectoryRef dir, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (dir.size == 0)
    return TableStatus::kComplete;
  // Checked before Contains, so an oversized table is reported as too large even when it also runs
  // past the end.
  if (dir.size > kMaxReadableTableBytes)
    return TableStatus::kTooLarge;
  if (!Contains(dir.sector, dir.size))
    return TableStatus::kPastEnd;
  bytes.resize(dir.size);
  const auto sectors = static_cast<uint32_t>(xdvdfs::SectorsFor(dir.size));
  for (uint32_t i = 0; i < sectors; ++i) {
    const uint64_t sector = uint64_t{dir.sector} + i;
    // Every kSlots sectors the cache is asked to read the next group ahead, never more than the
    // sectors left.
    if (i % SectorCache::kSlots == 0) {
      cache_.ReadAhead(sector, std::min(SectorCache::kSlots, sectors - i));
    }
    const SectorRef ref = cache_.Lookup(sector);
    const size_t at = size_t{i} * kSectorSize;
    if (!ref) {
      // Keeps only the whole sectors read before the failed one.
      bytes.resize(at);
      return TableStatus::kUnreadable;
    }
    // The last sector is copied only up to dir.size: with 2048-byte sectors, 5000 bytes take 3
    // sectors and 904 bytes from the third.
    std::memcpy(bytes.data() + at, ref.data(), std::min<size_t>(kSectorSize, dir.size - at));
  }
  return TableStatus::kComplete;
}

bool PathComponentMatches(std::string_view component, std::string_view name) {
  if (component.size() != name.size())
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto p = static_cast<unsigned char>(component[i]);
    auto e = static_cast<unsigned char>(name[i]);
    if (p >= 0x80) {
      if (tolvar::Cp1252FoldCase(p) != tolvar::Cp1252FoldCase(e))
        return false;
      continue;
    }
    if (p >= 0x61)
      p &= static_cast<unsigned char>(~0x20);
    if (e >= 0x61)
      e &= static_cast<unsigned char>(~0x20);
    if (p != e)
      return false;
  }
  return true;
}

std::optional<DirectoryRef> Volume::FindDirectory(std::string_view imagePath) {
  DirectoryRef current = root_;
  std::vector<unsigned char> table;
  size_t pos = 0;
  while (true) {
    // Runs of backslashes are skipped, so "", "\" and "\\" all end at the current folder.
    while (pos < imagePath.size() && imagePath[pos] == '\\')
      ++pos;
    if (pos == imagePath.size())
      return current;
    const size_t end = std::min(imagePath.find('\\', pos), imagePath.size());
    const std::string_view component = imagePath.substr(pos, end - pos);
    pos = end;
    ReadTable(current, table);
    std::optional<xdvdfs::DirectoryRecord> match;
    xdvdfs::ForEachRecord(table, current.size, [&](const xdvdfs::DirectoryRecord& r) {
      if (!PathComponentMatches(component, r.name))
        return true;
      match = r;
      // Returning false stops at the first matching entry, so a later entry of the same name is
      // never considered.
      return false;
    });
    if (!match || !match->IsDirectory())
      return std::nullopt;
    current = {match->startSector, match->byteSize};
  }
}

}  // namespace image
