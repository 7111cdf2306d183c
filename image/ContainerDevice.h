// SPDX-License-Identifier: MIT
#pragma once
// A CSO or CCI file or set read as the XDVDFS image it holds. Blocks are
// decompressed and checked as they are read, so every guard of the walk
// applies to the image's own bytes.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/ContainerReader.h"
#include "image/DecodeAhead.h"
#include "image/ImageDevice.h"

namespace image {

class ContainerDevice final : public ImageDevice {
 public:
  // Called with the reader's message (naming the file and the block) when a
  // read finds a block damaged; the read then fails with EIO.
  using DamageFn = std::function<void(const std::string& message)>;

  // Empty with `error` set when the set is missing, short or its header or
  // index is damaged, or when a set named by its first part ends before the
  // size its volume records.
  static std::unique_ptr<ContainerDevice> Open(const std::string& path, std::string& error);
  explicit ContainerDevice(std::unique_ptr<container::ContainerReader> reader);

  void OnDamage(DamageFn report) { report_ = std::move(report); }
  // The files of the set, in part order.
  std::vector<std::string> PartPaths() const { return reader_->PartPaths(); }

  uint64_t SectorCount() const { return size_ / container::kBlockBytes; }
  uint64_t Size() const override { return size_; }
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override;
  bool HoldsFile(const struct stat& st) const override;
  // Runs of blocks stored as they are.
  Verbatim VerbatimAt(uint64_t offset, uint64_t length) const override;

 private:
  bool Read(uint64_t first, uint64_t count, unsigned char* to);
  // Decodes the stretch after a long read on a second thread.
  void DecodeAfter(uint64_t end);

  std::unique_ptr<container::ContainerReader> reader_;
  uint64_t size_;
  DamageFn report_;
  std::vector<std::pair<dev_t, ino_t>> files_;  // the parts' identities
  unsigned char sector_[container::kBlockBytes];
  container::ContainerReader::Scratch aheadScratch_;  // the decoding thread's
  std::unique_ptr<DecodeAhead> ahead_;  // made by the first long read
};

// Whether `path` is a regular file that is a CSO or CCI image (by its
// magic, else its extension).
bool IsContainer(const std::string& path);

}  // namespace image
