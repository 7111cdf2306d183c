// SPDX-License-Identifier: MIT
#include "tests/support/ImageReader.h"

#include <fstream>
#include <stdexcept>

#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace tolvar::testing {

// Seeks to sector times kSectorSize and reads count whole sectors; a short read throws instead of
// returning part of the data.
std::vector<unsigned char> ReadSectors(const std::filesystem::path& image, uint64_t sector,
                                       uint32_t count) {
  std::ifstream in(image, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(sector * xdvdfs::kSectorSize));
  // count is widened to size_t before the multiplication.
  std::vector<unsigned char> data(size_t{count} * xdvdfs::kSectorSize);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!in)
    throw std::runtime_error("short image " + image.string());
  return data;
}

namespace {

// Recursion stops on an empty table or below a depth of 64.
void Walk(const std::filesystem::path& image, uint32_t sector, uint32_t size,
          const std::string& prefix, std::map<std::string, ImageEntry>& out, int depth) {
  if (size == 0 || depth > 64)
    return;
  // The table is read as whole sectors, and ForEachRecord is given the byte size so it stays
  // within the table.
  const auto table = ReadSectors(image, sector, static_cast<uint32_t>(xdvdfs::SectorsFor(size)));
  std::vector<std::pair<std::string, ImageEntry>> found;
  xdvdfs::ForEachRecord(table, size, [&](const xdvdfs::DirectoryRecord& r) {
    found.push_back(
        {prefix + "\\" + std::string(r.name), {r.IsDirectory(), r.startSector, r.byteSize}});
    return true;
  });
  // Records are gathered first and descended afterwards, so the table read for this level is
  // complete before the next read; a path met twice keeps the later entry.
  for (auto& [path, e] : found) {
    out[path] = e;
    if (e.directory)
      Walk(image, e.startSector, e.byteSize, path, out, depth + 1);
  }
}

}  // namespace

std::map<std::string, ImageEntry> ListImage(const std::filesystem::path& image) {
  // Decoding takes the first 2048 bytes of that sector, and an image without a decodable volume
  // throws.
  const auto vd = ReadSectors(image, xdvdfs::kVolumeDescriptorSector);
  const auto v =
      xdvdfs::DecodeVolumeDescriptor(std::span<const unsigned char, 2048>(vd.data(), 2048));
  if (!v)
    throw std::runtime_error("no volume in " + image.string());
  std::map<std::string, ImageEntry> out;
  // The empty root prefix makes top-level keys come out as "\name".
  Walk(image, v->rootSector, v->rootSize, "", out, 0);
  return out;
}

}  // namespace tolvar::testing
