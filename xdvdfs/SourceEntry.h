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
// what only some entries need lives in a larger object their owner makes
// around them (see EntrySet::Adopt).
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
  bool extended_ = false;  // beside the other small fields: no padding

 public:
  std::string path;  // Windows-1252, from the root, begins with "\"

  SourceEntry() = default;
  // A copy would lose the larger object an extended entry lies in.
  SourceEntry(const SourceEntry&) = delete;
  SourceEntry& operator=(const SourceEntry&) = delete;

  bool IsDirectory() const { return kind == EntryKind::kDirectory; }
  void SetHostSize(uint64_t size) {
    hostSize = size > UINT32_MAX ? HostSize::kTooLarge : HostSize::kKnown;
    byteSize = size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
  }
  // Whether the entry lies inside a larger object of its owner's.
  bool Extended() const { return extended_; }
};
static_assert(sizeof(SourceEntry) <= 48, "one entry per file and folder of a build");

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

  // Appends a new entry to the name-ordered list only.
  SourceEntry* Add(EntryKind kind, std::string path) {
    return Enter(pool_.emplace_back(), kind, std::move(path), false);
  }

  EntryList byName;
  EntryList discOrder;

 protected:
  // For an owner that keeps some entries inside larger objects of its own,
  // which must live as long as the set: appends `e` like Add and marks it
  // Extended.
  SourceEntry* Adopt(SourceEntry& e, EntryKind kind, std::string path) {
    return Enter(e, kind, std::move(path), true);
  }

 private:
  SourceEntry* Enter(SourceEntry& e, EntryKind kind, std::string path, bool extended) {
    e.kind = kind;
    e.path = std::move(path);
    e.extended_ = extended;
    byName.Add(&e);
    return &e;
  }

  std::deque<SourceEntry> pool_;
};

}  // namespace xdvdfs
