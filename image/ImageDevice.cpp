// SPDX-License-Identifier: MIT
#include "image/ImageDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <strings.h>

#include <array>
#include <optional>

#include "platform/FileIo.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/LittleEndian.h"
#include "xdvdfs/VolumeDescriptor.h"

namespace image {

std::unique_ptr<FileImageDevice> FileImageDevice::Open(const std::string& path) {
  // Not blocking, so that a FIFO is refused at once instead of waited on.
  tolvar::FileDescriptor owned(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // The FileDescriptor owns the descriptor, so every early return below closes it.
  const int fd = owned.get();
  if (fd < 0)
    return nullptr;
  struct stat st {};
  // Once the type is known, O_NONBLOCK is cleared so later reads block as usual.
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return nullptr;
  }
  // Block devices report no size through stat; seeking to the end works for
  // both them and plain files.
  uint64_t size = kUnknownSize;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  // When the seek fails the size stays kUnknownSize.
  if (end >= 0)
    size = static_cast<uint64_t>(end);
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<FileImageDevice>(new FileImageDevice(std::move(owned), size));
}

int64_t FileImageDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  return tolvar::ReadFully(fd_.get(), out, static_cast<int64_t>(offset));
}

SplitImageDevice::SplitImageDevice(std::vector<std::unique_ptr<FileImageDevice>> parts)
    : parts_(std::move(parts)), partSize_(parts_.front()->Size()) {
  for (const auto& part : parts_)
    size_ += part->Size();
}

int64_t SplitImageDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  size_t done = 0;
  while (done < out.size() && offset < size_) {
    // With partSize_ 100 and offset 250 the read goes to part 2 at 50. want is capped at the
    // part's end, so no single read crosses into the next part.
    const uint64_t index = offset / partSize_;
    const uint64_t within = offset % partSize_;
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(out.size() - done, partSize_ - within));
    const int64_t got = parts_[index]->ReadAt(within, out.subspan(done, want));
    if (got < 0)
      return -1;
    done += static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
    // A short read from a part ends the loop, and the bytes gathered so far are returned.
    if (static_cast<size_t>(got) < want)
      break;
  }
  return static_cast<int64_t>(done);
}

std::string SplitPartName(const std::string& firstPart, unsigned n) {
  static constexpr std::string_view kSuffix = ".1.iso";
  if (firstPart.size() <= kSuffix.size())
    return {};
  const size_t stem = firstPart.size() - kSuffix.size();
  if (strcasecmp(firstPart.c_str() + stem, kSuffix.data()) != 0)
    return {};
  // The extension keeps the letter case the first part was given in.
  return firstPart.substr(0, stem) + "." + std::to_string(n) + firstPart.substr(stem + 2);
}

std::optional<uint64_t> RecordedSize(ImageDevice& first) {
  std::array<unsigned char, xdvdfs::kIsoHeadBytes> head{};
  std::array<unsigned char, xdvdfs::kMagic.size()> magic{};
  // Both reads must come back whole and the magic must match; otherwise no size is reported.
  if (first.ReadAt(uint64_t{xdvdfs::kIsoDescriptorSector} * xdvdfs::kSectorSize, head) !=
          static_cast<int64_t>(head.size()) ||
      first.ReadAt(uint64_t{xdvdfs::kVolumeDescriptorSector} * xdvdfs::kSectorSize, magic) !=
          static_cast<int64_t>(magic.size()) ||
      std::memcmp(magic.data(), xdvdfs::kMagic.data(), magic.size()) != 0) {
    return std::nullopt;
  }
  const std::optional<uint32_t> sectors = xdvdfs::DecodeIsoImageSectors(head);
  // A recorded count of zero is treated as no recorded size.
  if (!sectors || *sectors == 0)
    return std::nullopt;
  return uint64_t{*sectors} * xdvdfs::kSectorSize;
}

OpenedImage OpenImageDevice(const std::string& path) {
  auto first = FileImageDevice::Open(path);
  if (!first) {
    // errno is saved before the stat below can overwrite it.
    const int error = errno;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode)))
      return {nullptr, OpenStatus::kNotAnImage, 0, 0};
    // A folder opens; only its type refuses it.
    return {nullptr, OpenStatus::kCannotOpen, exists && S_ISDIR(st.st_mode) ? EISDIR : error, 0};
  }
  // A name not of the "<name>.1.iso" form is a single image: no split checks apply.
  if (SplitPartName(path, 2).empty())
    return {std::move(first)};
  std::vector<std::unique_ptr<FileImageDevice>> parts;
  // The recorded size is read from the first part before it is moved into the list.
  const std::optional<uint64_t> recorded = RecordedSize(*first);
  parts.push_back(std::move(first));
  // Parts are opened by consecutive number until one fails to open, so a gap ends the set there.
  while (auto part = FileImageDevice::Open(SplitPartName(path, parts.size() + 1)))
    parts.push_back(std::move(part));
  const auto refuse = [](size_t index, OpenStatus status) {
    // part counts from 1, hence index + 1.
    return OpenedImage{nullptr, status, 0, static_cast<unsigned>(index + 1)};
  };
  const auto shortOrLong = [](uint64_t size, uint64_t share) {
    return size < share ? OpenStatus::kPartShort : OpenStatus::kPartLong;
  };
  if (!recorded) {
    // Without the recorded size, every part but the last is as long as the
    // first, and the last no longer.
    const uint64_t partSize = parts.front()->Size();
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
      if (parts[i]->Size() != partSize)
        return refuse(i, shortOrLong(parts[i]->Size(), partSize));
    }
    // The last part may be shorter than the first, but not longer.
    if (parts.size() > 1 && parts.back()->Size() > partSize)
      return refuse(parts.size() - 1, OpenStatus::kPartLong);
  } else {
    // The recorded size decides each part's length: whole standard parts,
    // then the rest; a part of any other length would shift the bytes after it.
    const uint64_t needed =
        std::max<uint64_t>(1, (*recorded + kSplitPartBytes - 1) / kSplitPartBytes);
    for (size_t i = 0; i < parts.size() && i < needed; ++i) {
      // i < needed keeps i * kSplitPartBytes below the recorded size, so the subtraction cannot
      // wrap. A recorded size of kSplitPartBytes + 10 needs two parts with shares kSplitPartBytes
      // and 10.
      const uint64_t share = std::min(kSplitPartBytes, *recorded - i * kSplitPartBytes);
      if (parts[i]->Size() != share)
        return refuse(i, shortOrLong(parts[i]->Size(), share));
    }
    if (parts.size() < needed)
      return refuse(parts.size(), OpenStatus::kPartMissing);
    if (parts.size() > needed)
      return refuse(needed, OpenStatus::kPartExtra);
  }
  // A single part is returned as it is, without the split wrapper.
  if (parts.size() == 1)
    return {std::move(parts.front())};
  return {std::make_unique<SplitImageDevice>(std::move(parts))};
}

int64_t MemoryImageDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  ++reads_;
  // The failure test comes before the bounds test, so a read reaching failFrom_ fails even past
  // the end; it is still counted in reads_.
  if (offset + out.size() > failFrom_)
    return -1;
  if (offset >= bytes_.size())
    return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return static_cast<int64_t>(n);
}

}  // namespace image
