// SPDX-License-Identifier: MIT
#pragma once
// Lays stored blocks out into a CSO or CCI set, in block order: headers,
// indexes, padding and the split into parts. Single-threaded; the writer
// hands it the blocks its workers compressed.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Format.h"
#include "OutputSink.h"

namespace container {

class SetAssembler {
 public:
  virtual ~SetAssembler() = default;
  // Opens the first part.
  virtual bool Begin(std::string& error) = 0;
  // The next blocks' stored forms, one after another in `stored`; `sizes`
  // holds each one's size, with kCompressedBit when LZ4. What lies in one
  // part goes to the sink in one piece.
  virtual bool Add(std::span<const unsigned char> stored, std::span<const uint32_t> sizes,
                   std::string& error) = 0;
  // After the last block: writes headers and indexes and finishes the set.
  virtual bool Finish(std::string& error) = 0;
};

// For an image of `blocks` blocks. `splitBytes` 0 writes one file whatever
// its size.
std::unique_ptr<SetAssembler> MakeSetAssembler(Format format, OutputSink& sink, uint64_t blocks,
                                               uint64_t splitBytes);

}  // namespace container
