#pragma once
// One file or directory of an image, and the two lists of a build: the
// name-ordered list every table is built from and the disc-order list that
// fixes where data lies.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace xdvdfs {

enum class EntryKind : int32_t { kFile = 1, kDirectory = 2 };

struct SourceEntry {
  uint32_t startSector = 0;  // 0 until placed; stays 0 without data
  uint32_t sectorCount = 0;
  uint32_t byteSize = 0;  // file length, or used length of a directory's table
  EntryKind kind = EntryKind::kFile;
  std::string path;  // Windows-1252, from the root, begins with "\"
  // A file's size as the host reported it, once the folder scan or the
  // sizing found the file. The scan leaves `hostPath` empty, as the file lies
  // at `path` below the root; a layout entry's host file is kept here.
  static constexpr uint64_t kNotFound = UINT64_MAX;
  uint64_t hostSize = kNotFound;
  std::string hostPath;
  // A file of a source image: the byte offset of its data in that image.
  uint64_t imageOffset = kNotFound;

  bool IsDirectory() const { return kind == EntryKind::kDirectory; }
};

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
    SourceEntry& e = pool_.emplace_back();
    e.kind = kind;
    e.path = std::move(path);
    byName.Add(&e);
    return &e;
  }

  EntryList byName;
  EntryList discOrder;

 private:
  std::deque<SourceEntry> pool_;
};

}  // namespace xdvdfs
