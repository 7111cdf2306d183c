// SPDX-License-Identifier: MIT
#pragma once
// An XDVDFS image standing in for the root folder: an image file, a full disc
// dump (the volume at one of the dump offsets), a CSO or CCI image or set, or
// a DVD device. Its entries
// come from the image's tables through the guarded walk of image/, and
// file data is copied from the image's sectors.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builder/BuildEntries.h"
#include "builder/Console.h"
#include "builder/SourceScan.h"
#include "image/DiscOrder.h"
#include "image/ImageDevice.h"
#include "image/Volume.h"
#include "xdvdfs/SourceEntry.h"

namespace ironloom {

class ImageSource {
 public:
  // One entry as the image holds it; paths from the root.
  using Item = image::DiscEntry;

  // Whether `path` names a regular file or a block device, which is then
  // read as an image.
  static bool IsImage(const std::string& path);

  // Opens and mounts the image and reads every entry. Empty after printing
  // why: unloom's open and mount messages, or each problem of a
  // damaged or hostile image.
  static std::unique_ptr<ImageSource> Open(const std::string& path, const Console& console);

  // Every entry with its data in the image: both lists in the builder's own
  // order (as a folder scan gives it), or the disc-order list in the image's
  // order (ascending start sector) when `imageOrder`.
  ScanResult Entries(BuildEntries& entries, bool imageOrder) const;

  // The entries in the image's disc order: ascending start sector, entries
  // without data right after their folder.
  const std::vector<Item>& DiscOrder() const { return discOrder_; }

  // The entry at an image path, letter case ignored; null when none.
  const Item* Find(std::string_view path) const;

  // Gives a file entry read from a layout the size and place of its data in
  // the image; false when the image holds no such file.
  bool Attach(xdvdfs::SourceEntry& e) const;

  // The image's bytes, which file data is copied from.
  tolvar::ByteSource& Bytes() const { return *device_; }

 private:
  ImageSource() = default;
  void Fill(xdvdfs::SourceEntry& e, const Item& item) const;

  std::unique_ptr<image::ImageDevice> device_;
  std::unique_ptr<image::Volume> volume_;
  std::vector<Item> discOrder_;
  std::unordered_map<std::string, size_t> byFoldedPath_;
};

}  // namespace ironloom
