#include "builder/ImageWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "builder/HostPath.h"
#include "builder/RangeCopy.h"
#include "builder/Sizing.h"
#include "platform/Cp1252.h"
#include "platform/ReplacingFile.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"
#include "xdvdfs/Progress.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace ironloom {
namespace {

using xdvdfs::kSectorSize;
constexpr uint32_t kChunkBytes = 1u << 20;
constexpr uint32_t kChunkSectors = kChunkBytes / kSectorSize;

class Writer {
 public:
  Writer(int fd, tolvar::PathResolver& resolver, const Console& console)
      : fd_(fd), resolver_(resolver), console_(console), bar_(console.out), buffer_(kChunkBytes) {}

  bool Write(const ImageJob& job) {
    const auto& placement = job.placement;
    std::fputs("Generating system area...\n", console_.out);
    unsigned char* buf = buffer_.data();
    xdvdfs::EncodeIsoDescriptors(placement.imageSectors, std::span<unsigned char, 4096>(buf, 4096));
    if (!PutAt(xdvdfs::kIsoDescriptorSector, buf, 2 * kSectorSize))
      return false;
    xdvdfs::EncodeVolumeDescriptor({job.root->startSector, job.root->byteSize},
                                   std::span<unsigned char, 2048>(buf, 2048));
    if (!PutAt(xdvdfs::kVolumeDescriptorSector, buf, kSectorSize))
      return false;

    std::fputs("Writing pad data...\n", console_.out);
    SkipZeroSectors(placement.firstDataSector - (xdvdfs::kVolumeDescriptorSector + 1));

    // Data goes where the running sector counter stands, as placement walked
    // the same list.
    uint64_t sector = placement.firstDataSector;
    for (const xdvdfs::SourceEntry* e : *job.discOrder) {
      if (e->IsDirectory()) {
        std::fprintf(console_.out, "<%s>\n", tolvar::Utf8FromCp1252(e->path).c_str());
        if (e->byteSize != 0 && !WriteTable(*e, *job.children, sector))
          return false;
      } else if (e->byteSize != 0) {
        std::fprintf(console_.out, "%s\n", tolvar::Utf8FromCp1252(e->path).c_str());
        if (!CopyFile(*e, sector))
          return false;
      }
      sector += e->sectorCount;
    }
    std::fputs("Making image size a multiple of 32 sectors...\n", console_.out);
    return Finish(uint64_t{placement.imageSectors} * kSectorSize);
  }

 private:
  bool PutAt(uint64_t sector, const unsigned char* data, size_t bytes) {
    off_t at = static_cast<off_t>(sector * kSectorSize);
    while (bytes > 0) {
      const ssize_t n = ::pwrite(fd_, data, bytes, at);
      if (n <= 0)
        return WriteFailed();
      data += n;
      bytes -= static_cast<size_t>(n);
      at += n;
    }
    return true;
  }

  bool WriteFailed() {
    std::fprintf(console_.out, "Can't write image file (%s), aborting...\n", std::strerror(errno));
    return false;
  }

  // Zero sectors are holes; only the progress shows the run.
  void SkipZeroSectors(uint32_t count) {
    // In bytes, which gives the same percentages as sectors.
    for (uint32_t done = 0; done < count;) {
      done += std::min(kChunkSectors, count - done);
      bar_.Show(uint64_t{done} * kSectorSize, uint64_t{count} * kSectorSize);
    }
    bar_.Clear();
  }

  bool WriteTable(const xdvdfs::SourceEntry& dir, const xdvdfs::ChildIndex& index,
                  uint64_t sector) {
    const auto children = index.ChildrenOf(dir);
    const auto layout = xdvdfs::LayoutTable(ChildNameLengths(children));
    const size_t bytes = size_t{dir.sectorCount} * kSectorSize;
    xdvdfs::EncodeTable(children, layout, std::span<unsigned char>(buffer_.data(), bytes));
    return PutAt(sector, buffer_.data(), bytes);
  }

  bool CopyFile(const xdvdfs::SourceEntry& e, uint64_t sector) {
    // Sizing found every file; its host path is not looked up again.
    const std::string host = HostPathOf(e, resolver_.root());
    // Not blocking: what was a file at sizing may be a FIFO by now.
    const int src = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src < 0) {
      std::fprintf(console_.out, "%s: Can't open file, aborting...\n",
                   resolver_.Literal(e.path).c_str());
      return false;
    }
    ::posix_fadvise(src, 0, 0, POSIX_FADV_SEQUENTIAL);
    const uint64_t size = e.byteSize;
    const uint64_t at = sector * kSectorSize;
    const CopyOutcome r =
        copier_.CopyFile(src, fd_, at, size, [&](uint64_t done) { bar_.Show(done, size); });
    // A source that changed or failed while copying ends the run loudly
    // rather than leaving a silently wrong image.
    struct stat st {};
    const bool grew = r.status == CopyStatus::kOk &&
                      (::fstat(src, &st) != 0 || static_cast<uint64_t>(st.st_size) != size);
    ::close(src);
    if (grew) {
      std::fprintf(console_.out, "%s: File grew (changed while copying), aborting...\n",
                   host.c_str());
      return false;
    }
    if (r.status == CopyStatus::kSourceEnded) {
      std::fprintf(console_.out, "%s: File ended early (changed while copying), aborting...\n",
                   host.c_str());
      return false;
    }
    if (r.status == CopyStatus::kFailed) {
      std::fprintf(console_.out, "%s: Read or write error (%s), aborting...\n", host.c_str(),
                   std::strerror(r.error));
      return false;
    }
    bar_.Clear();
    return true;
  }

  bool Finish(uint64_t imageBytes) {
    if (::ftruncate(fd_, static_cast<off_t>(imageBytes)) != 0)
      return WriteFailed();
    return true;
  }

  int fd_;
  tolvar::PathResolver& resolver_;
  const Console& console_;
  xdvdfs::ProgressBar bar_;
  std::vector<unsigned char> buffer_;
  RangeCopier copier_;
};

}  // namespace

WriteResult WriteImage(const std::string& imagePath, const ImageJob& job,
                       tolvar::PathResolver& resolver, const Console& console) {
  tolvar::ReplacingFile image;
  if (!image.Open(imagePath))
    return WriteResult::kCannotOpen;
  Writer writer(image.fd(), resolver, console);
  if (!writer.Write(job))
    return WriteResult::kFailed;
  if (!image.Commit()) {
    std::fprintf(console.out, "Can't write image file (%s), aborting...\n", std::strerror(errno));
    return WriteResult::kFailed;
  }
  return WriteResult::kOk;
}

}  // namespace ironloom
