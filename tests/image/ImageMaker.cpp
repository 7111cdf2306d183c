// SPDX-License-Identifier: MIT
#include "tests/image/ImageMaker.h"

#include <fstream>
#include <stdexcept>

#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"
#include "xdvdfs/LittleEndian.h"
#include "xdvdfs/NameOrder.h"
#include "xdvdfs/SourceEntry.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace image::testing {
namespace {

using xdvdfs::kSectorSize;

// Hands out sectors from a cursor that starts at firstSector, grows the image's bytes to match,
// and records each entry's byte offset in image.records under its backslash-joined path.
class Maker {
 public:
  Maker(Image& image, uint32_t firstSector) : image_(image), cursor_(firstSector) {}

  // Places the folder's table, its files, then its subfolders; encodes the
  // table last, when every child has its sector and size.
  void PlaceFolder(const std::string& path, const std::vector<Node>& children,
                   xdvdfs::SourceEntry& self) {
    // nodeOf maps entries back to their nodes, because sorting reorders the list.
    xdvdfs::EntryList list;
    std::map<const xdvdfs::SourceEntry*, const Node*> nodeOf;
    for (const Node& child : children) {
      xdvdfs::SourceEntry* e =
          set_.Add(child.directory ? xdvdfs::EntryKind::kDirectory : xdvdfs::EntryKind::kFile,
                   path + "\\" + child.name);
      list.Add(e);
      nodeOf[e] = &child;
    }
    // Sorted first: the name lengths and node.child both index the sorted list.
    xdvdfs::SortByName(list);
    std::vector<uint32_t> nameLengths;
    for (const xdvdfs::SourceEntry* e : list)
      nameLengths.push_back(static_cast<uint32_t>(nodeOf[e]->name.size()));
    const xdvdfs::TableLayout layout = xdvdfs::LayoutTable(nameLengths);
    self.byteSize = layout.byteSize;
    // An empty folder takes no sectors and gets sector 0, and its table is never encoded.
    self.startSector = children.empty() ? 0 : Take(layout.byteSize);
    for (xdvdfs::SourceEntry* e : list) {
      const Node& n = *nodeOf[e];
      if (n.directory)
        continue;
      e->byteSize = static_cast<uint32_t>(n.content.size());
      // An empty file takes no sectors and gets sector 0, so the copy below writes nothing.
      e->startSector = n.content.empty() ? 0 : Take(n.content.size());
      // The content is copied right after Take, because a later Grow may move the buffer and
      // invalidate earlier pointers.
      std::copy(n.content.begin(), n.content.end(), At(e->startSector));
    }
    for (xdvdfs::SourceEntry* e : list) {
      if (nodeOf[e]->directory)
        PlaceFolder(e->path, nodeOf[e]->children, *e);
    }
    if (children.empty())
      return;
    // Encoded only after every subfolder is placed, so each child has its sector and size, and At
    // is called after the last Grow for this table.
    xdvdfs::EncodeTable(list.items(), layout,
                        {At(self.startSector), xdvdfs::SectorsFor(layout.byteSize) * kSectorSize});
    for (const xdvdfs::TableNode& node : layout.nodes) {
      // The offset is the table's first byte plus the node's offset, for example self.startSector
      // * kSectorSize + node.offset.
      image_.records[list[node.child]->path] = size_t{self.startSector} * kSectorSize + node.offset;
    }
  }

 private:
  // Returns the cursor's sector, then moves the cursor past the SectorsFor(bytes) sectors taken
  // and grows the image to cover them.
  uint32_t Take(uint64_t bytes) {
    const uint32_t first = cursor_;
    cursor_ += static_cast<uint32_t>(xdvdfs::SectorsFor(bytes));
    Grow(cursor_);
    return first;
  }
  void Grow(uint32_t sectors) {
    if (image_.bytes.size() < size_t{sectors} * kSectorSize) {
      image_.bytes.resize(size_t{sectors} * kSectorSize, 0);
    }
  }
  unsigned char* At(uint32_t sector) { return image_.bytes.data() + size_t{sector} * kSectorSize; }

  Image& image_;
  uint32_t cursor_;
  xdvdfs::EntrySet set_;
};

// Throws std::out_of_range naming the path when the path has no record.
unsigned char* Record(Image& image, const std::string& path) {
  const auto it = image.records.find(path);
  if (it == image.records.end())
    throw std::out_of_range("no record for " + path);
  return image.bytes.data() + it->second;
}

}  // namespace

Node FileNode(std::string name, std::string content) {
  return Node{std::move(name), false, std::move(content), {}};
}

Node DirNode(std::string name, std::vector<Node> children) {
  return Node{std::move(name), true, {}, std::move(children)};
}

void Image::SetSector(const std::string& path, uint32_t sector) {
  // The sector sits 4 bytes into the record and the size 8 bytes in; SectorOf and SizeOf read the
  // same offsets.
  xdvdfs::PutU32(Record(*this, path) + 4, sector);
}
void Image::SetSize(const std::string& path, uint32_t size) {
  xdvdfs::PutU32(Record(*this, path) + 8, size);
}
void Image::SetNameLength(const std::string& path, uint8_t length) {
  Record(*this, path)[13] = length;
}
void Image::SetName(const std::string& path, const std::string& name) {
  // Copies only the name bytes after the header; the length byte is left as it is.
  std::copy(name.begin(), name.end(), Record(*this, path) + xdvdfs::kEntryHeaderBytes);
}
uint32_t Image::SectorOf(const std::string& path) const {
  return xdvdfs::GetU32(bytes.data() + records.at(path) + 4);
}
uint32_t Image::SizeOf(const std::string& path) const {
  return xdvdfs::GetU32(bytes.data() + records.at(path) + 8);
}

// Zeroed bytes fill everything before firstSector; the root table and its tree are placed from
// there, and the root's sector and size are read back from rootEntry.
Image MakeImage(const std::vector<Node>& root, uint32_t firstSector) {
  Image image;
  image.bytes.resize(size_t{firstSector} * kSectorSize, 0);
  xdvdfs::SourceEntry rootEntry;
  Maker(image, firstSector).PlaceFolder("", root, rootEntry);
  image.rootSector = rootEntry.startSector;
  image.rootSize = rootEntry.byteSize;
  // Rounds the sector count up to a whole number of granules: with granule G, 2G+1 sectors become
  // 3G.
  const auto sectors =
      static_cast<uint32_t>((image.bytes.size() / kSectorSize + xdvdfs::kImageGranule - 1) /
                            xdvdfs::kImageGranule * xdvdfs::kImageGranule);
  image.bytes.resize(size_t{sectors} * kSectorSize, 0);
  // The ISO descriptors fill 4096 bytes from sector 16, and the volume descriptor fills sector 32,
  // pointing at the root table.
  xdvdfs::EncodeIsoDescriptors(
      sectors, std::span<unsigned char, 4096>(image.bytes.data() + 16 * kSectorSize, 4096));
  xdvdfs::EncodeVolumeDescriptor(
      {image.rootSector, image.rootSize},
      std::span<unsigned char, kSectorSize>(image.bytes.data() + 32 * kSectorSize, kSectorSize));
  return image;
}

// Truncates any existing file, and throws std::runtime_error naming the file when the stream
// fails.
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace image::testing
