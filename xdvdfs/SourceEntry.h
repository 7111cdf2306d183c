// SPDX-License-Identifier: MIT
#pragma once
// One file or directory of an image, and the two lists of a build: the
// name-ordered list every table is built from and the disc-order list that
// fixes where data lies.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace xdvdfs {

enum class EntryKind : uint8_t { kFile = 1, kDirectory = 2 };

// A build holds one entry per file and folder, so the entry stays small:
// only entries that may need it have room for an Origin.
struct SourceEntry {
  uint32_t startSector = 0;  // 0 until placed; stays 0 without data
  uint32_t sectorCount = 0;
  uint32_t byteSize = 0;  // file length, or used length of a directory's table
  EntryKind kind = EntryKind::kFile;
  // Whether the host's size of a file is known, from the folder scan, the
  // source image or the sizing; once known it is in `byteSize`.
  enum class HostSize : uint8_t { kUnknown, kKnown, kTooLarge };
  HostSize hostSize = HostSize::kUnknown;

 private:
  friend class EntrySet;
  bool hasOrigin_ = false;  // beside the other small fields: no padding

 public:
  std::string path;  // Windows-1252, from the root, begins with "\"

  static constexpr uint64_t kNotFound = UINT64_MAX;
  // Where a file's data lies when not at `path` below the root: a layout
  // entry's host file, or the byte offset of its data in a source image.
  struct Origin {
    std::string hostPath;
    uint64_t imageOffset = kNotFound;
  };
  // Null unless the entry was added with room for one.
  Origin* origin();
  const Origin* origin() const;

  SourceEntry() = default;
  // A copy would lose the room an Origin lies in.
  SourceEntry(const SourceEntry&) = delete;
  SourceEntry& operator=(const SourceEntry&) = delete;

  bool IsDirectory() const { return kind == EntryKind::kDirectory; }
  void SetHostSize(uint64_t size) {
    hostSize = size > UINT32_MAX ? HostSize::kTooLarge : HostSize::kKnown;
    byteSize = size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
  }
  bool FromImage() const { return origin() && origin()->imageOffset != kNotFound; }
};
static_assert(sizeof(SourceEntry) <= 48, "one entry per file and folder of a build");

struct SourceEntryWithOrigin : SourceEntry {
  Origin originData;
};

inline SourceEntry::Origin* SourceEntry::origin() {
  return hasOrigin_ ? &static_cast<SourceEntryWithOrigin*>(this)->originData : nullptr;
}

inline const SourceEntry::Origin* SourceEntry::origin() const {
  return hasOrigin_ ? &static_cast<const SourceEntryWithOrigin*>(this)->originData : nullptr;
}

// Pointers only; grows in large steps so a big folder reallocates rarely.
class EntryList {
 public:
  static constexpr size_t kGrowthStep = 16384;

  EntryList() { items_.reserve(kGrowthStep); }
  void Add(SourceEntry* e) {
    if (items_.size() == items_.capacity()) {
      items_.reserve((items_.size() + 1 + kGrowthStep - 1) / kGrowthStep * kGrowthStep);
    }
    items_.push_back(e);
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  SourceEntry* operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<SourceEntry*>& items() { return items_; }
  const std::vector<SourceEntry*>& items() const { return items_; }

 private:
  std::vector<SourceEntry*> items_;
};

// Owns the entries of one build; both lists point into it.
class EntrySet {
 public:
  EntrySet() = default;
  EntrySet(const EntrySet&) = delete;
  EntrySet& operator=(const EntrySet&) = delete;

  // Appends a new entry to the name-ordered list only. `withOrigin` makes
  // room for an Origin: for a file whose data may lie elsewhere, or that
  // sizing looks up.
  SourceEntry* Add(EntryKind kind, std::string path, bool withOrigin = false) {
    SourceEntry& e = withOrigin ? withOrigin_.emplace_back() : pool_.emplace_back();
    e.kind = kind;
    e.path = std::move(path);
    e.hasOrigin_ = withOrigin;
    byName.Add(&e);
    return &e;
  }

  EntryList byName;
  EntryList discOrder;

 private:
  std::deque<SourceEntry> pool_;
  std::deque<SourceEntryWithOrigin> withOrigin_;
};

}  // namespace xdvdfs
