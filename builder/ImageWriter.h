#pragma once
// Writes a sized and placed build front to back. Zero runs (system area, pad
// area, sector tails, closing granule) are left as holes of a freshly
// truncated file, so a padded image costs no more than a plain one; the file
// ends at exactly the image size.
#include <string>

#include "builder/Console.h"
#include "platform/PathResolver.h"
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
};

// Opens (creating or emptying) the image file; -1 on failure.
int OpenImageFile(const std::string& path);

// Writes the whole image into the open file and closes it. On a failure the
// file is cut at what was written so far and a message names the cause.
bool WriteImage(int imageFd, const ImageJob& job, tolvar::PathResolver& resolver,
                const Console& console);

}  // namespace ironloom
