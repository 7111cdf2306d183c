// SPDX-License-Identifier: MIT
#include "builder/ImageSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "image/ContainerDevice.h"
#include "image/WalkMessages.h"
#include "platform/Cp1252.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom {

using xdvdfs::EntryKind;
using Item = ImageSource::Item;

bool ImageSource::IsImage(const std::string& path) {
  struct stat st {};
  // A FIFO or character device is no image; opening one could wait forever.
  return ::stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

// Each failing stage prints its message and returns null; the walk and the letter-case check both
// run to the end, so every problem is printed before the image is refused.
std::unique_ptr<ImageSource> ImageSource::Open(const std::string& path, const Console& console) {
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<ImageSource> source(new ImageSource);
  if (image::IsContainer(path)) {
    std::string error;
    auto compressed = image::ContainerDevice::Open(path, error);
    if (!compressed) {
      std::fprintf(console.out, "Can't open input file !\n%s\n", error.c_str());
      return nullptr;
    }
    // Damage messages the container reports are printed to the console as they come.
    compressed->OnDamage([out = console.out](const std::string& message) {
      std::fprintf(out, "%s\n", message.c_str());
    });
    source->device_ = std::move(compressed);
  } else {
    source->device_ = image::FileImageDevice::Open(path);
  }
  // Only the plain-file branch can leave the device null here; a failed container open has already
  // returned.
  if (!source->device_) {
    std::fputs("Can't open input file !\n", console.out);
    return nullptr;
  }
  source->volume_ = image::Volume::Mount(*source->device_);
  if (!source->volume_) {
    std::fputs("Coundn't mount XDVDFS filesystem !\n", console.out);
    return nullptr;
  }
  bool ok = true;
  // Any problem refuses the whole image: a build from a half-read image
  // would silently lose files.
  std::vector<Item> walked = image::ListInDiscOrder(
      *source->volume_, source->volume_->root(),
      [&](image::WalkProblem p, std::string_view folderPath, std::string_view name) {
        std::fputs(image::ProblemLine(p, folderPath, name).c_str(), console.out);
        ok = false;
      });
  // Names differing only in letter case would make one tree of the image
  // unreachable; the folder scan refuses the same. (The walk itself reports
  // a name listed twice.)
  for (size_t i = 0; i < walked.size(); ++i) {
    // The index into `walked` stays valid once the vector is moved into discOrder_, since a move
    // keeps element order; emplace keeps the first path, so the message names the earlier entry as
    // the one already held.
    const auto [at, added] = source->byFoldedPath_.emplace(tolvar::Cp1252Folded(walked[i].path), i);
    if (!added) {
      std::fprintf(console.out,
                   "%s: name differs only in letter case from %s, which an image "
                   "cannot hold twice.\n",
                   image::Display(walked[i].path).c_str(),
                   image::Display(walked[at->second].path).c_str());
      ok = false;
    }
  }
  // Nothing is returned for a partly refused image, so no caller can build from it.
  if (!ok)
    return nullptr;
  source->discOrder_ = std::move(walked);
  return source;
}

const Item* ImageSource::Find(std::string_view path) const {
  const auto it = byFoldedPath_.find(tolvar::Cp1252Folded(path));
  // The pointer lives as long as this ImageSource, since discOrder_ is never changed after Open.
  return it == byFoldedPath_.end() ? nullptr : &discOrder_[it->second];
}

void ImageSource::Fill(xdvdfs::SourceEntry& e, const Item& item) const {
  // Folders get no host size or image offset from the image.
  if (e.IsDirectory())
    return;
  e.SetHostSize(item.size);
  // An empty file records offset 0 whatever sector it lists, so it never points past the device.
  if (DataOrigin* origin = OriginOf(e))
    origin->imageOffset = item.size == 0 ? 0 : volume_->DeviceOffset(item.sector);
}

bool ImageSource::Attach(xdvdfs::SourceEntry& e) const {
  const Item* item = Find(e.path);
  // A layout line naming a file the image holds as a folder does not attach.
  if (!item || item->directory)
    return false;
  Fill(e, *item);
  return true;
}

ScanResult ImageSource::Entries(BuildEntries& entries, bool imageOrder) const {
  // Only the root: an empty image, like an empty folder.
  if (discOrder_.size() <= 1)
    return ScanResult::kRootUnreadable;
  for (const Item& item : discOrder_) {
    xdvdfs::SourceEntry* e = entries.Add(item.directory ? EntryKind::kDirectory : EntryKind::kFile,
                                         item.path, !item.directory);
    Fill(*e, item);
    if (imageOrder)
      entries.discOrder.Add(e);
  }
  // Sorted only after every entry is added, so the name order covers the whole image.
  xdvdfs::SortByName(entries.byName);
  if (!imageOrder) {
    const xdvdfs::ChildIndex index(entries.byName);
    // Disc order is rebuilt from the name-sorted tree, starting at the first entry in name order,
    // as a folder scan would lay it out.
    xdvdfs::AppendDiscOrder(index, entries.byName[0], entries.discOrder);
  }
  return ScanResult::kOk;
}

}  // namespace ironloom
