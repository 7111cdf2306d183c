// SPDX-License-Identifier: MIT
#pragma once
// Reading a layout into the two entry lists, and writing the generated layout
// of a folder scan.
#include <string>

#include "builder/BuildEntries.h"
#include "builder/Console.h"
#include "platform/PathResolver.h"
#include "xdvdfs/SourceEntry.h"

namespace layoutfile {
struct Layout;
}

namespace ironloom {

class ImageSource;

enum class LayoutReadResult {
  kOk,
  kAsScanned,  // lists exactly the scanned entries; `entries` left as it was
  kCannotOpen,
  kRefused,  // lines the image cannot honour; each already printed
};

// Appends every entry line, in file order, to both lists of `entries`, then
// sorts the name-ordered list. A "D" line must not name a file of the source:
// of `image` when given, else of the folder `resolver` looks in. Files found
// in `image` are tied to their data there.
// With `scanned`, the disc order of a folder scan whose entries `entries`
// holds, a layout that lists exactly those entries in that order leaves
// `entries` as it is: what the scan found of each file stands, and no file
// is looked up again.
LayoutReadResult ReadLayout(const std::string& path, bool newFormat, BuildEntries& entries,
                            tolvar::PathResolver& resolver, const ImageSource* image,
                            const Console& console, const xdvdfs::EntryList* scanned = nullptr);

// One line per problem the reader found, naming the layout and the line.
void PrintLayoutProblems(const std::string& path, const layoutfile::Layout& layout,
                         const Console& console);

// The seven header lines and one "K,path,0,0" line per entry in disc order.
bool WriteGeneratedLayout(const std::string& path, const xdvdfs::EntryList& discOrder);

// The same header and one line per entry of an image in its disc order, with
// each file's size and each entry's start sector on that image.
bool WriteImageLayout(const std::string& path, const ImageSource& image);

}  // namespace ironloom
