// SPDX-License-Identifier: MIT
#include "builder/ImageWriter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "builder/BuildEntries.h"
#include "builder/ContainerOutput.h"
#include "builder/HostPath.h"
#include "builder/ImageOutput.h"
#include "builder/Sizing.h"
#include "container/PartNames.h"
#include "image/ImageDevice.h"
#include "image/WalkMessages.h"
#include "platform/FileIo.h"
#include "platform/InterruptCleanup.h"
#include "platform/ProgressBar.h"
#include "platform/RangeCopy.h"
#include "platform/ReplacingFile.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace ironloom {
namespace {

using xdvdfs::kSectorSize;
using xdvdfs::SectorsFor;
constexpr uint32_t kChunkBytes = tolvar::RangeCopier::kPieceBytes;
constexpr uint32_t kChunkSectors = kChunkBytes / kSectorSize;
// Files below this are read into the batch rather than copied one by one.
constexpr uint64_t kSmallFileBytes = 64u << 10;

// The files of an XDVDFS image, each `partBytes` long but the last; zero
// runs stay holes.
class FileParts final : public ImageOutput {
 public:
  FileParts(std::vector<int> parts, uint64_t partBytes)
      : parts_(std::move(parts)), partBytes_(partBytes) {}

  bool Put(uint64_t image, std::span<const unsigned char> bytes) override {
    const unsigned char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      const Place place = PlaceOf(image);
      const ssize_t n = ::pwrite(place.fd, data, std::min<uint64_t>(left, place.room),
                                 static_cast<off_t>(place.at));
      if (n <= 0)
        return Failed();
      data += n;
      left -= static_cast<size_t>(n);
      image += static_cast<uint64_t>(n);
    }
    return true;
  }

  // Split where the image's parts meet.
  tolvar::CopyOutcome Copy(tolvar::ByteSource& src, uint64_t from, uint64_t image, uint64_t size,
                           const std::function<void(uint64_t)>& progress) override {
    for (uint64_t done = 0; done < size;) {
      const Place place = PlaceOf(image + done);
      const uint64_t n = std::min(size - done, place.room);
      const tolvar::CopyOutcome r = copier_.Copy(src, from + done, place.fd, place.at, n,
                                                 [&](uint64_t d) { progress(done + d); });
      if (!r.ok())
        return r;
      done += n;
    }
    return {};
  }

  bool Finish(uint64_t imageBytes) override {
    for (size_t i = 0; i < parts_.size(); ++i) {
      const uint64_t length = std::min(partBytes_, imageBytes - i * partBytes_);
      if (::ftruncate(parts_[i], static_cast<off_t>(length)) != 0)
        return Failed();
    }
    return true;
  }

 private:
  // Where image offset `at` lies: the part's file, the offset in it, and the
  // bytes left in that part.
  struct Place {
    int fd;
    uint64_t at;
    uint64_t room;
  };
  Place PlaceOf(uint64_t at) const {
    const uint64_t within = at % partBytes_;
    return {parts_[at / partBytes_], within, partBytes_ - within};
  }
  bool Failed() {
    failure_ = std::strerror(errno);
    return false;
  }

  std::vector<int> parts_;
  uint64_t partBytes_;
  tolvar::RangeCopier copier_;
};

class Writer {
 public:
  Writer(ImageOutput& output, tolvar::PathResolver& resolver, const Console& console)
      : output_(output),
        resolver_(resolver),
        console_(console),
        bar_(console.out),
        buffer_(kChunkBytes) {}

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
        std::fprintf(console_.out, "<%s>\n", image::Display(e->path).c_str());
        if (e->byteSize != 0 && !WriteTable(*e, *job.children, sector))
          return false;
      } else if (e->byteSize != 0) {
        std::fprintf(console_.out, "%s\n", image::Display(e->path).c_str());
        if (!CopyFile(*e, sector, job.sourceImage))
          return false;
      }
      sector += e->sectorCount;
      bar_.Pace();
    }
    if (!FlushBatch())
      return false;
    std::fputs("Making image size a multiple of 32 sectors...\n", console_.out);
    return Finish(uint64_t{placement.imageSectors} * kSectorSize);
  }

 private:
  bool PutAt(uint64_t sector, const unsigned char* data, size_t bytes) {
    return output_.Put(sector * kSectorSize, {data, bytes}) || WriteFailed();
  }

  bool WriteFailed() {
    std::fprintf(console_.out, "Can't write image file (%s), aborting...\n",
                 output_.failure().c_str());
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
    unsigned char* at = nullptr;
    if (!Reserve(sector, bytes, at))
      return false;
    xdvdfs::EncodeTable(children, layout, std::span<unsigned char>(at, bytes));
    batchBytes_ += bytes;
    return true;
  }

  // Small files and tables gather in the buffer, which is written at once
  // when full or when data that does not follow on comes. Sets `at` to where
  // `bytes` for `sector` go, with one spare byte after them.
  bool Reserve(uint64_t sector, size_t bytes, unsigned char*& at) {
    const bool follows = sector * kSectorSize == batchStart_ + batchBytes_;
    if (batchBytes_ != 0 && (!follows || batchBytes_ + bytes + 1 > buffer_.size())) {
      if (!FlushBatch())
        return false;
    }
    if (batchBytes_ == 0)
      batchStart_ = sector * kSectorSize;
    at = buffer_.data() + batchBytes_;
    return true;
  }

  bool FlushBatch() {
    const size_t bytes = batchBytes_;
    batchBytes_ = 0;
    return bytes == 0 || PutAt(batchStart_ / kSectorSize, buffer_.data(), bytes);
  }

  // Reads a whole small file to `at` in the batch, asking for one byte more
  // to notice a file that grew since sizing.
  tolvar::CopyOutcome ReadSmall(tolvar::ByteSource& src, uint64_t from, uint64_t size,
                                unsigned char* at, bool& grew) {
    const size_t room = static_cast<size_t>(SectorsFor(size)) * kSectorSize;
    // A source reads short only at its end.
    const int64_t got = src.ReadAt(from, {at, static_cast<size_t>(size) + 1});
    if (got < 0)
      return {tolvar::CopyStatus::kReadFailed, errno};
    if (static_cast<uint64_t>(got) < size)
      return {tolvar::CopyStatus::kSourceEnded, 0};
    grew = static_cast<uint64_t>(got) > size;
    std::memset(at + size, 0, room - size);
    batchBytes_ += room;
    bar_.Show(size, size);
    return {};
  }

  bool CopyFile(const xdvdfs::SourceEntry& e, uint64_t sector, tolvar::ByteSource* sourceImage) {
    const bool fromImage = FromImage(e);
    // Sizing found every file; its host path is not looked up again.
    const std::string host = fromImage ? std::string() : HostPathOf(e, resolver_.root());
    // Not blocking: what was a file at sizing may be a FIFO by now.
    const tolvar::FileDescriptor hostFile(
        fromImage ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const int openError = hostFile ? 0 : errno;
    tolvar::FileSource hostSource(hostFile.get());
    tolvar::ByteSource* src = fromImage ? sourceImage : hostFile ? &hostSource : nullptr;
    const uint64_t from = fromImage ? OriginOf(e)->imageOffset : 0;
    if (!src) {
      const std::string literal = resolver_.Literal(e.path);
      std::fprintf(console_.out, "%s: Can't open file, aborting...\n%s: %s.\n", literal.c_str(),
                   literal.c_str(), std::strerror(openError));
      return false;
    }
    const uint64_t size = e.byteSize;
    bool grew = false;
    tolvar::CopyOutcome r;
    unsigned char* batched = nullptr;
    const bool small = size < kSmallFileBytes;
    if (!(small ? Reserve(sector, SectorsFor(size) * kSectorSize, batched) : FlushBatch()))
      return false;
    if (small) {
      r = ReadSmall(*src, from, size, batched, grew);
      // The image's next bytes are the following file's, not growth.
      grew = grew && !fromImage;
    } else {
      if (!fromImage)
        ::posix_fadvise(hostFile.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
      r = output_.Copy(*src, from, sector * kSectorSize, size,
                       [&](uint64_t done) { bar_.Show(done, size); });
      // A source that changed or failed while copying ends the run loudly
      // rather than leaving a silently wrong image.
      struct stat st {};
      grew = !fromImage && r.ok() &&
             (::fstat(hostFile.get(), &st) != 0 || static_cast<uint64_t>(st.st_size) != size);
    }
    const std::string shown = fromImage ? image::Display(e.path) : host;
    if (grew) {
      std::fprintf(console_.out, "%s: File grew (changed while copying), aborting...\n",
                   shown.c_str());
      return false;
    }
    if (r.status == tolvar::CopyStatus::kSourceEnded) {
      // A device that cannot tell its size ends where the disc does.
      std::fprintf(console_.out,
                   fromImage ? "%s: data lies past the end of the image, aborting...\n"
                             : "%s: File ended early (changed while copying), aborting...\n",
                   shown.c_str());
      return false;
    }
    if (r.status == tolvar::CopyStatus::kWriteFailed && r.error == 0)
      return WriteFailed();
    if (!r.ok()) {
      std::fprintf(console_.out, "%s: Read or write error (%s), aborting...\n", shown.c_str(),
                   std::strerror(r.error));
      return false;
    }
    bar_.Clear();
    return true;
  }

  bool Finish(uint64_t imageBytes) { return output_.Finish(imageBytes) || WriteFailed(); }

  ImageOutput& output_;
  tolvar::PathResolver& resolver_;
  const Console& console_;
  tolvar::ProgressBar bar_;
  std::vector<unsigned char> buffer_;
  uint64_t batchStart_ = 0;  // image offset of the buffer's first byte
  size_t batchBytes_ = 0;
};

}  // namespace

std::string SplitPartPath(const std::string& imagePath, uint64_t n) {
  static constexpr std::string_view kExtension = ".iso";
  std::string stem = imagePath;
  if (stem.size() > kExtension.size() &&
      strcasecmp(stem.c_str() + stem.size() - kExtension.size(), kExtension.data()) == 0) {
    stem.resize(stem.size() - kExtension.size());
  }
  // Named as unloom looks for the parts.
  return image::SplitPartName(stem + ".1.iso", static_cast<unsigned>(n));
}

SplitParts SplitPartsOf(const std::string& imagePath, uint32_t imageSectors) {
  const uint64_t imageBytes = uint64_t{imageSectors} * kSectorSize;
  const uint64_t count = (imageBytes + image::kSplitPartBytes - 1) / image::kSplitPartBytes;
  SplitParts parts;
  for (uint64_t n = 1; n <= count; ++n)
    parts.written.push_back(SplitPartPath(imagePath, n));
  // Parts of an older, longer split image would read as parts of this one.
  for (uint64_t n = count + 1;; ++n) {
    std::string part = SplitPartPath(imagePath, n);
    struct stat st {};
    if (::lstat(part.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      break;
    parts.leftOver.push_back(std::move(part));
  }
  return parts;
}

SplitParts ContainerPartsOf(const std::string& imagePath, uint64_t upTo) {
  SplitParts parts;
  for (unsigned n = 1; n <= upTo; ++n)
    parts.written.push_back(container::PartPath(imagePath, n, n + 1));
  for (auto n = static_cast<unsigned>(upTo) + 1;; ++n) {
    std::string part = container::PartPath(imagePath, n, n);
    struct stat st {};
    if (::lstat(part.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      break;
    parts.leftOver.push_back(std::move(part));
  }
  return parts;
}

uint64_t MaxContainerParts(const container::WriterOptions& options, uint32_t imageSectors) {
  const uint64_t split =
      options.splitBytes != 0 ? options.splitBytes : container::SplitBytes(options.format);
  // Every part but the last holds more than the split size; no block grows
  // by more than its index entry and the header.
  const uint64_t most = uint64_t{imageSectors} * (kSectorSize + 4) + 4096;
  return most / split + 1;
}

WriteResult WriteCompressedImage(const std::string& imagePath, const ImageJob& job,
                                 const container::WriterOptions& options, const SplitParts* split,
                                 tolvar::PathResolver& resolver, const Console& console) {
  ContainerOutput output(imagePath, uint64_t{job.placement.imageSectors} * kSectorSize, options);
  if (!Writer(output, resolver, console).Write(job))
    return WriteResult::kFailed;
  if (!split)
    return WriteResult::kOk;
  const std::vector<std::string>& written = output.paths();
  for (const auto* names : {&split->written, &split->leftOver}) {
    for (const std::string& part : *names) {
      if (std::find(written.begin(), written.end(), part) == written.end())
        ::unlink(part.c_str());
    }
  }
  return WriteResult::kOk;
}

WriteResult WriteImage(const std::string& imagePath, const ImageJob& job,
                       tolvar::PathResolver& resolver, const Console& console,
                       const SplitParts* split, int* openError) {
  const SplitParts single{{imagePath}, {}};
  const SplitParts& parts = split ? *split : single;
  const size_t count = parts.written.size();
  // An interrupted run removes the temporary files, which may be gigabytes;
  // they stay registered until each file has been renamed or removed.
  std::vector<std::unique_ptr<tolvar::RemovedOnInterrupt>> removals;
  std::vector<tolvar::ReplacingFile> files(count);
  std::vector<int> fds;
  {
    const tolvar::InterruptsHeld held;
    for (size_t i = 0; i < count; ++i) {
      if (!files[i].Open(parts.written[i])) {
        if (openError)
          *openError = errno;
        return WriteResult::kCannotOpen;
      }
      removals.push_back(std::make_unique<tolvar::RemovedOnInterrupt>(files[i].temporaryPath()));
      fds.push_back(files[i].fd());
    }
  }
  const uint64_t partBytes = split ? image::kSplitPartBytes : UINT64_MAX;
  FileParts output(std::move(fds), partBytes);
  if (!Writer(output, resolver, console).Write(job))
    return WriteResult::kFailed;
  for (tolvar::ReplacingFile& file : files) {
    if (!file.Commit()) {
      std::fprintf(console.out, "Can't write image file (%s), aborting...\n", std::strerror(errno));
      return WriteResult::kFailed;
    }
  }
  for (const std::string& part : parts.leftOver)
    ::unlink(part.c_str());
  return WriteResult::kOk;
}

}  // namespace ironloom
