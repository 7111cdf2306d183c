// SPDX-License-Identifier: MIT
#pragma once
// The image compressed into a CSO or CCI set as it is written: every byte
// of the image, zeros included, goes to the compressing writer in order, and
// the set takes its names only once complete.
#include <memory>
#include <string>
#include <vector>

#include "builder/ImageOutput.h"
#include "container/ContainerWriter.h"
#include "container/FileSink.h"

namespace ironloom {

class ContainerOutput final : public ImageOutput {
 public:
  // For an image of `imageBytes` written to `path` ("<name>.cso" or
  // "<name>.cci"); its format comes from the extension.
  ContainerOutput(const std::string& path, uint64_t imageBytes,
                  const container::WriterOptions& options);
  ~ContainerOutput() override;

  bool Put(uint64_t at, std::span<const unsigned char> bytes) override;
  tolvar::CopyOutcome Copy(tolvar::ByteSource& source, uint64_t from, uint64_t at, uint64_t size,
                           const std::function<void(uint64_t)>& progress) override;
  bool Finish(uint64_t imageBytes) override;

  // The files of the finished set, in part order.
  const std::vector<std::string>& paths() const { return sink_.paths(); }

 private:
  // The writer's room for the next bytes, empty once anything failed.
  std::span<unsigned char> Room();
  bool Commit(size_t bytes);
  // `data` null for zeros.
  bool Append(const unsigned char* data, uint64_t bytes);
  bool ZerosUpTo(uint64_t at);

  container::FileSink sink_;
  container::ContainerWriter writer_;
  uint64_t position_ = 0;  // image offset of the next byte
  bool failed_ = false;
};

}  // namespace ironloom
