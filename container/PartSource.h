// SPDX-License-Identifier: MIT
#pragma once
// Where a reader takes one part's bytes from: a file, or bytes in memory.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace container {

class PartSource {
 public:
  virtual ~PartSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills `out` from `offset`; false when the bytes are not all there or
  // cannot be read.
  virtual bool ReadAt(uint64_t offset, std::span<unsigned char> out) = 0;
  // The open file the bytes lie in, for copies inside the kernel; -1 for
  // bytes in memory.
  virtual int Descriptor() const { return -1; }
};

// Empty when `path` is missing; set with `error` when it exists but cannot
// be opened as a regular file.
std::unique_ptr<PartSource> OpenFilePart(const std::string& path, std::string& error);

std::unique_ptr<PartSource> MemoryPart(std::vector<unsigned char> bytes);

}  // namespace container
