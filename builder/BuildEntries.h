// SPDX-License-Identifier: MIT
#pragma once
// The entries of one build with what the builder alone needs of some files:
// where their bytes lie on the host.
#include <cstdint>
#include <deque>
#include <string>

#include "xdvdfs/SourceEntry.h"

namespace ironloom {

// Where a file's data lies when not at its image path below the root: a
// layout entry's host file, or the byte offset of its data in a source image.
struct DataOrigin {
  static constexpr uint64_t kNotFound = UINT64_MAX;
  std::string hostPath;
  uint64_t imageOffset = kNotFound;
};

class BuildEntries : public xdvdfs::EntrySet {
 public:
  // Appends a new entry to the name-ordered list only. `withOrigin` makes
  // room for a DataOrigin: for a file whose data may lie elsewhere, or that
  // sizing looks up.
  xdvdfs::SourceEntry* Add(xdvdfs::EntryKind kind, std::string path, bool withOrigin = false);

 private:
  friend DataOrigin* OriginOf(xdvdfs::SourceEntry& e);
  friend const DataOrigin* OriginOf(const xdvdfs::SourceEntry& e);
  struct EntryWithOrigin : xdvdfs::SourceEntry {
    DataOrigin origin;
  };
  std::deque<EntryWithOrigin> withOrigin_;
};

// Null unless the entry was added with room for one.
DataOrigin* OriginOf(xdvdfs::SourceEntry& e);
const DataOrigin* OriginOf(const xdvdfs::SourceEntry& e);

// Whether a file's bytes are read from the source image.
inline bool FromImage(const xdvdfs::SourceEntry& e) {
  const DataOrigin* origin = OriginOf(e);
  return origin && origin->imageOffset != DataOrigin::kNotFound;
}

}  // namespace ironloom
