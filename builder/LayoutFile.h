#pragma once
// Reading a layout into the two entry lists, and writing the generated layout
// of a folder scan.
#include <string>

#include "builder/Console.h"
#include "xdvdfs/SourceEntry.h"

namespace ironloom {

enum class LayoutReadResult {
  kOk,
  kCannotOpen,
  kLeavesRoot,  // a path with a ".." component; message already printed
};

// Appends every entry line, in file order, to both lists of `entries`, then
// sorts the name-ordered list. Reading stops at the first empty line.
LayoutReadResult ReadLayout(const std::string& path, bool newFormat, xdvdfs::EntrySet& entries,
                            const Console& console);

// The seven header lines and one "K,path,0,0" line per entry in disc order.
bool WriteGeneratedLayout(const std::string& path, const xdvdfs::EntryList& discOrder);

// Layout files are Windows text files.
inline constexpr const char* kLineEnd = "\r\n";

}  // namespace ironloom
