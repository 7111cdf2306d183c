// SPDX-License-Identifier: MIT
#pragma once
// A mounted XDVDFS volume: where it starts on the device, its root table, and
// bounds-checked reads of directory tables through the sector cache.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "image/ImageDevice.h"
#include "image/SectorCache.h"

namespace image {

// Byte offsets of the volume inside full dumps of the three disc generations.
inline constexpr std::array<uint64_t, 3> kDiscDumpOffsets = {0x18300000, 0x0FD90000, 0x02080000};

// Tables are never this large in a sound image (links reach 262,140 bytes);
// the cap keeps a damaged size from claiming the whole memory.
inline constexpr uint32_t kMaxReadableTableBytes = 1u << 20;

// Where a directory's table lies; size 0 means the directory is empty.
struct DirectoryRef {
  uint32_t sector = 0;
  uint32_t size = 0;  // bytes
};

enum class TableStatus {
  kComplete,
  kPastEnd,     // the table runs past the end of the image
  kTooLarge,    // above kMaxReadableTableBytes
  kUnreadable,  // a sector could not be read; the bytes stop before it
};

class Volume {
 public:
  // Mounts the volume whose descriptor (sector 32) holds both magic strings:
  // at byte 0, else at each disc-dump offset in turn. Empty when none does.
  static std::unique_ptr<Volume> Mount(ImageDevice& device);

  uint64_t baseOffset() const { return baseOffset_; }
  DirectoryRef root() const { return root_; }
  ImageDevice& device() { return device_; }

  // Byte offset on the device of a volume sector.
  uint64_t DeviceOffset(uint32_t sector) const;

  // Whether `bytes` from `sector` lie inside the image (always for 0 bytes).
  bool Contains(uint32_t sector, uint64_t bytes) const;

  // The first `dir.size` bytes of the table, read ahead through the cache.
  // On kUnreadable `bytes` holds what could be read; on kPastEnd and
  // kTooLarge nothing is read.
  TableStatus ReadTable(DirectoryRef dir, std::vector<unsigned char>& bytes);

  // The directory at an image path (Windows-1252, backslash separated; ""
  // and "\" are the root). Components match ignoring ASCII letter case; the
  // first entry whose name matches decides, and it must be a directory.
  std::optional<DirectoryRef> FindDirectory(std::string_view imagePath);

 private:
  Volume(ImageDevice& device, uint64_t baseOffset, DirectoryRef root)
      : device_(device), baseOffset_(baseOffset), root_(root), cache_(device, baseOffset) {}

  ImageDevice& device_;
  uint64_t baseOffset_;
  DirectoryRef root_;
  SectorCache cache_;
};

// Start-path matching of one component against an entry name: ASCII letters
// ignore case the way the Windows console programs did (bit 0x20 cleared on
// path bytes 0x61-0x7F and name bytes from 0x61); bytes from 0x80 match as
// Windows-1252 letters ignoring case.
bool PathComponentMatches(std::string_view component, std::string_view name);

}  // namespace image
