// SPDX-License-Identifier: MIT
#pragma once
// Writes a sized and placed build front to back. Zero runs (system area, pad
// area, sector tails, closing granule) are left as holes of a freshly
// truncated file, so a padded image costs no more than a plain one; the file
// ends at exactly the image size.
#include <string>
#include <vector>

#include "builder/Console.h"
#include "container/ContainerWriter.h"
#include "platform/PathResolver.h"
#include "platform/RangeCopy.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/Placement.h"
#include "xdvdfs/SourceEntry.h"

namespace ironloom {

class ImageFile;

struct ImageJob {
  const xdvdfs::EntryList* discOrder;
  const xdvdfs::SourceEntry* root;  // the "\" entry
  const xdvdfs::ChildIndex* children;
  xdvdfs::Placement placement;
  tolvar::ByteSource* sourceImage = nullptr;  // where files with an image offset are read from
};

enum class WriteResult { kOk, kCannotOpen, kFailed };

// Writes the whole image into a new file beside `imagePath` and renames it
// into place once complete, so an existing image (or a hard link to one) is
// replaced, never written through. On a failure the new file is removed, the
// old one stays, and a message names the cause (kCannotOpen: none printed,
// the system's error is put in `openError` when given).
// The parts a split image of `imageSectors` is written to, and the parts an
// older, longer split image left after them, which the build removes.
struct SplitParts {
  std::vector<std::string> written;
  std::vector<std::string> leftOver;
};
SplitParts SplitPartsOf(const std::string& imagePath, uint32_t imageSectors);

// With `split` (the parts as SplitPartsOf found them, and as the caller
// checked them), the image goes into parts of image::kSplitPartBytes (the
// last one shorter), each replaced the same way, and the left-over parts are
// removed.
WriteResult WriteImage(const std::string& imagePath, const ImageJob& job,
                       tolvar::PathResolver& resolver, const Console& console,
                       const SplitParts* split = nullptr, int* openError = nullptr);

// The names a compressed split set written to `imagePath` ("<name>.cso")
// may take, "<name>.1.cso" to "<name>.<upTo>.cso", as `written`; the parts
// of an older, longer set that follow them on disk as `leftOver`.
SplitParts ContainerPartsOf(const std::string& imagePath, uint64_t upTo);
// The most parts the set of an image of `imageSectors` can take.
uint64_t MaxContainerParts(const container::WriterOptions& options, uint32_t imageSectors);

// Writes the image compressed, as the set `options` asks for, under
// temporary names renamed into place once the set is complete. With
// `split`, the files of its lists the set did not write are then removed:
// they are an older set's.
WriteResult WriteCompressedImage(const std::string& imagePath, const ImageJob& job,
                                 const container::WriterOptions& options, const SplitParts* split,
                                 tolvar::PathResolver& resolver, const Console& console);

// "<name>.<n>.iso" for an image path "<name>.iso" (or "<name>" without that
// extension), the names console loaders look for.
std::string SplitPartPath(const std::string& imagePath, uint64_t n);

}  // namespace ironloom
