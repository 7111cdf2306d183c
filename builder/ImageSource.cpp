#include "builder/ImageSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "extractor/TreeWalker.h"
#include "extractor/WalkMessages.h"
#include "platform/Cp1252.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom {
namespace {

using xdvdfs::EntryKind;
using Item = ImageSource::Item;

// Collects the walk's entries; any problem refuses the whole image, as a
// build from a half-read image would silently lose files.
class Collector final : public unloom::WalkVisitor {
 public:
  Collector(std::vector<Item>& items, const Console& console) : items_(items), console_(console) {}

  bool failed() const { return failed_; }

  void FolderTable(unloom::DirectoryRef table) override { table_ = table; }
  void EnterFolder(std::string_view path, std::string_view) override {
    items_.push_back({EntryKind::kDirectory, path.empty() ? "\\" : std::string(path),
                      table_.size == 0 ? 0 : table_.sector, table_.size});
  }
  void LeaveFolder() override {}

  void File(std::string_view folderPath, const xdvdfs::DirectoryRecord& r) override {
    std::string path(folderPath);
    path += '\\';
    path += r.name;
    items_.push_back(
        {EntryKind::kFile, std::move(path), r.byteSize == 0 ? 0 : r.startSector, r.byteSize});
  }

  void Problem(unloom::WalkProblem problem, std::string_view folderPath,
               std::string_view name) override {
    std::fputs(unloom::ProblemLine(problem, folderPath, name).c_str(), console_.out);
    failed_ = true;
  }

 private:
  std::vector<Item>& items_;
  const Console& console_;
  unloom::DirectoryRef table_;
  bool failed_ = false;
};

std::string_view ParentOf(std::string_view path) {
  const size_t cut = path.rfind('\\');
  return cut == 0 ? std::string_view("\\") : path.substr(0, cut);
}

// Ascending start sector; an entry without data goes right after its folder,
// which keeps every folder before what it holds.
std::vector<Item> ImageDiscOrder(std::vector<Item> walked,
                                 const std::unordered_map<std::string, size_t>& index) {
  std::vector<uint64_t> key(walked.size());
  for (size_t i = 0; i < walked.size(); ++i) {
    const Item& it = walked[i];
    uint64_t sector = it.sector;
    uint64_t late = 0;
    if (it.size == 0 && it.path != "\\") {
      const auto parent = index.find(tolvar::Cp1252Folded(ParentOf(it.path)));
      sector = parent == index.end() ? 0 : walked[parent->second].sector;
      late = 1;
    }
    key[i] = sector << 1 | late;
  }
  std::vector<size_t> order(walked.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
  std::vector<Item> sorted;
  sorted.reserve(walked.size());
  for (size_t i : order)
    sorted.push_back(std::move(walked[i]));
  return sorted;
}

}  // namespace

bool ImageSource::IsImage(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::unique_ptr<ImageSource> ImageSource::Open(const std::string& path, const Console& console) {
  std::unique_ptr<ImageSource> source(new ImageSource);
  source->device_ = unloom::FileImageDevice::Open(path);
  if (!source->device_) {
    std::fputs("Can't open input file !\n", console.out);
    return nullptr;
  }
  source->volume_ = unloom::Volume::Mount(*source->device_);
  if (!source->volume_) {
    std::fputs("Coundn't mount XDVDFS filesystem !\n", console.out);
    return nullptr;
  }
  std::vector<Item> walked;
  Collector collector(walked, console);
  unloom::TreeWalker(*source->volume_, collector).Walk(source->volume_->root());
  bool ok = !collector.failed();
  // Two names a table cannot tell apart would make one tree of the image
  // unreachable; the folder scan refuses the same.
  for (size_t i = 0; i < walked.size(); ++i) {
    const auto [at, added] = source->byFoldedPath_.emplace(tolvar::Cp1252Folded(walked[i].path), i);
    if (!added) {
      std::fprintf(console.out,
                   "%s: name differs only in letter case from %s, which an image "
                   "cannot hold twice.\n",
                   unloom::Display(walked[i].path).c_str(),
                   unloom::Display(walked[at->second].path).c_str());
      ok = false;
    }
  }
  if (!ok)
    return nullptr;
  source->discOrder_ = ImageDiscOrder(std::move(walked), source->byFoldedPath_);
  for (size_t i = 0; i < source->discOrder_.size(); ++i)
    source->byFoldedPath_[tolvar::Cp1252Folded(source->discOrder_[i].path)] = i;
  return source;
}

const Item* ImageSource::Find(std::string_view path) const {
  const auto it = byFoldedPath_.find(tolvar::Cp1252Folded(path));
  return it == byFoldedPath_.end() ? nullptr : &discOrder_[it->second];
}

void ImageSource::Fill(xdvdfs::SourceEntry& e, const Item& item) const {
  if (e.IsDirectory())
    return;
  e.hostSize = item.size;
  e.imageOffset = item.size == 0 ? 0 : volume_->DeviceOffset(item.sector);
}

bool ImageSource::Attach(xdvdfs::SourceEntry& e) const {
  const Item* item = Find(e.path);
  if (!item || item->kind != EntryKind::kFile)
    return false;
  Fill(e, *item);
  return true;
}

ScanResult ImageSource::Entries(xdvdfs::EntrySet& entries, bool imageOrder) const {
  // Only the root: an empty image, like an empty folder.
  if (discOrder_.size() <= 1)
    return ScanResult::kRootUnreadable;
  for (const Item& item : discOrder_) {
    xdvdfs::SourceEntry* e = entries.Add(item.kind, item.path);
    Fill(*e, item);
    if (imageOrder)
      entries.discOrder.Add(e);
  }
  xdvdfs::SortByName(entries.byName);
  if (!imageOrder) {
    const xdvdfs::ChildIndex index(entries.byName);
    xdvdfs::AppendDiscOrder(index, entries.byName[0], entries.discOrder);
  }
  return ScanResult::kOk;
}

}  // namespace ironloom
