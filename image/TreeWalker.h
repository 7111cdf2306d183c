// SPDX-License-Identifier: MIT
#pragma once
// Walks the tree below one directory of a volume the way it is extracted: a
// folder's files in table order, then each subfolder in table order, depth
// first. Everything that comes from the image is checked before a visitor
// sees it, so a damaged or hostile image can neither reach outside the
// output folder nor make the walk run forever.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "image/Volume.h"
#include "xdvdfs/DirectoryTable.h"

namespace image {

// Deeper nesting than this cannot come from a real disc.
inline constexpr uint32_t kMaxFolderDepth = 128;

enum class WalkProblem {
  kUnusableName,     // empty, "." or "..", or holds "/", "\" or NUL; entry skipped
  kDataPastEnd,      // a file's data runs past the end of the image; file skipped
  kTablePastEnd,     // a folder's table runs past the end of the image; folder skipped
  kTableTooLarge,    // a folder's table is larger than any real one; folder skipped
  kTableUnreadable,  // a table sector could not be read; listing cut short
  kTableDamaged,     // an entry runs past the end of its table; listing cut short
  kLoop,             // a folder's table is one of the folders being walked; skipped
  kSharedTable,      // a folder's table was walked already for another folder; skipped
  kTooDeep,          // nesting beyond kMaxFolderDepth; folder skipped
  kNameTwice,        // a folder's table holds the name again; the later entry skipped
};

// Paths are image paths relative to the start directory: "" for the start
// directory itself, else "\" and the names joined by "\". Names are the
// image's Windows-1252 bytes and are only valid during the call.
class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  // Before a folder's entries; `name` is empty for the start directory.
  virtual void EnterFolder(std::string_view path, std::string_view name) = 0;
  // Where the folder's table lies, told just before EnterFolder.
  virtual void FolderTable(DirectoryRef) {}
  virtual void LeaveFolder() = 0;
  // A file whose data lies inside the image.
  virtual void File(std::string_view folderPath, const xdvdfs::DirectoryRecord& record) = 0;
  // `name` is the entry concerned, or empty when the folder itself is.
  virtual void Problem(WalkProblem problem, std::string_view folderPath, std::string_view name) = 0;
};

class TreeWalker {
 public:
  TreeWalker(Volume& volume, WalkVisitor& visitor) : volume_(volume), visitor_(visitor) {}

  void Walk(DirectoryRef start);

 private:
  struct Subfolder {
    DirectoryRef table;
    std::string name;
  };

  void WalkFolder(DirectoryRef dir, std::string_view name, uint32_t depth);
  // Whether a subfolder may be entered; reports why not.
  bool MayEnter(const Subfolder& sub, uint32_t depth);

  Volume& volume_;
  WalkVisitor& visitor_;
  std::string path_;                            // the folder being walked
  std::vector<unsigned char> table_;            // its table, while its entries are read
  std::unordered_set<std::string_view> names_;  // names met in table_ so far
  std::unordered_set<uint32_t> walking_;        // table sectors of the folders on the path
  std::unordered_set<uint32_t> walked_;         // every table sector entered so far
};

// Whether a name from an image can be used as one host file name.
bool IsUsableName(std::string_view name);

}  // namespace image
