// SPDX-License-Identifier: MIT
#include "image/ContainerDevice.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "container/PartNames.h"

namespace image {
namespace {

using container::kBlockBytes;
// Sectors decompressed straight into the caller's buffer per reader call.
constexpr uint64_t kRunSectors = 256;
// A read this long is taken for part of a file being copied out, the piece
// after it decoded meanwhile: as long as a copy piece. Shorter reads, such as
// the walk's directory sectors, decode nothing ahead.
constexpr uint64_t kAheadSectors = (1u << 20) / kBlockBytes;
constexpr uint64_t kAheadFromBytes = 256u << 10;

}  // namespace

std::unique_ptr<ContainerDevice> ContainerDevice::Open(const std::string& path,
                                                       std::string& error) {
  auto reader = container::ContainerReader::Open(path, error);
  if (!reader)
    return nullptr;
  const size_t parts = reader->PartPaths().size();
  auto device = std::make_unique<ContainerDevice>(std::move(reader));
  // A CCI part is a whole file of its own: without the part that follows
  // it, a set reads as a shorter image. The volume's recorded size tells.
  const std::string next = container::SiblingPartPath(path, static_cast<unsigned>(parts + 1));
  const std::optional<uint64_t> recorded = next.empty() ? std::nullopt : RecordedSize(*device);
  if (recorded && *recorded > device->Size()) {
    error = next + ": missing: the image records " + std::to_string(*recorded / kBlockBytes) +
            " sectors, the parts before it hold " + std::to_string(device->SectorCount());
    return nullptr;
  }
  return device;
}

ContainerDevice::ContainerDevice(std::unique_ptr<container::ContainerReader> reader)
    : reader_(std::move(reader)), size_(reader_->SectorCount() * kBlockBytes) {
  for (const std::string& part : reader_->PartPaths()) {
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0)
      files_.emplace_back(st.st_dev, st.st_ino);
  }
}

bool ContainerDevice::HoldsFile(const struct stat& st) const {
  return std::find(files_.begin(), files_.end(), std::make_pair(st.st_dev, st.st_ino)) !=
         files_.end();
}

bool ContainerDevice::Read(uint64_t first, uint64_t count, unsigned char* to) {
  std::string error;
  if (reader_->ReadSectors(first, count, to, &error))
    return true;
  if (report_)
    report_(error);
  errno = EIO;
  return false;
}

int64_t ContainerDevice::ReadAt(uint64_t offset, std::span<unsigned char> out) {
  if (offset >= size_)
    return 0;
  const size_t total = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - offset));
  size_t done = ahead_ ? ahead_->Take(offset, out.first(total)) : 0;
  while (done < total) {
    const uint64_t at = offset + done;
    const uint64_t sector = at / kBlockBytes;
    const size_t within = static_cast<size_t>(at % kBlockBytes);
    const size_t left = total - done;
    if (within == 0 && left >= kBlockBytes) {
      const uint64_t count = std::min<uint64_t>(left / kBlockBytes, kRunSectors);
      if (!Read(sector, count, out.data() + done))
        return -1;
      done += static_cast<size_t>(count * kBlockBytes);
      continue;
    }
    if (!Read(sector, 1, sector_))
      return -1;
    const size_t n = std::min(left, size_t{kBlockBytes} - within);
    std::memcpy(out.data() + done, sector_ + within, n);
    done += n;
  }
  if (total >= kAheadFromBytes)
    DecodeAfter(offset + total);
  return static_cast<int64_t>(total);
}

void ContainerDevice::DecodeAfter(uint64_t end) {
  const uint64_t next = (end + kBlockBytes - 1) / kBlockBytes;
  if (next >= SectorCount())
    return;
  if (!ahead_) {
    // Its own scratch: the caller's reads go on meanwhile. Errors are not
    // kept: a damaged stretch is dropped and the caller's read reports it.
    ahead_ = std::make_unique<DecodeAhead>(
        [this](uint64_t first, uint64_t count, unsigned char* to) {
          return reader_->ReadSectors(first, count, to, nullptr, aheadScratch_);
        },
        kBlockBytes, kAheadSectors);
  }
  if (!ahead_->Covers(next))
    ahead_->Start(next, std::min(kAheadSectors, SectorCount() - next));
}

ImageDevice::Verbatim ContainerDevice::VerbatimAt(uint64_t offset, uint64_t length) const {
  Verbatim v{length};
  if (offset % kBlockBytes != 0 || offset >= size_)
    return v;
  length = std::min(length, size_ - offset);
  const uint64_t first = offset / kBlockBytes;
  const uint64_t count = length / kBlockBytes;
  // Looks only a few blocks ahead: a run starting further on is found on the
  // caller's next request.
  constexpr uint64_t kLookAhead = 32;
  for (uint64_t k = 0; k < count && k < kLookAhead; ++k) {
    const auto run = reader_->RawBlocks(first + k, count - k);
    if (run.blocks > 0)
      return {k * kBlockBytes, run.fd, run.offset, run.blocks * kBlockBytes};
  }
  return v;
}

bool IsContainer(const std::string& path) {
  // Only a regular file is looked into: opening a FIFO could wait forever.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         container::DetectFormat(path) != container::Format::kNone;
}

}  // namespace image
