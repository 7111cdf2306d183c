// SPDX-License-Identifier: MIT
#pragma once
// One block's stored form in each container, and back.
//
// CSO: an LZ4 frame data block, the u32 size of the LZ4 block payload (its
// high bit, an LZ4 frame's mark of an uncompressed block, is never set here)
// followed by the payload, then zeros to a 4-byte boundary. Stored so only
// when the u32 and the payload together plus 12 are below 2,048 bytes.
// CCI: one byte p, the LZ4 block, then p zeros to a 4-byte boundary; stored
// so only when the LZ4 block is shorter than 2,040 bytes.
// Otherwise both store the 2,048 bytes as they are.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Format.h"

namespace container {

// The longest LZ4 block either format stores compressed.
inline constexpr int kCsoMaxPayload = 2048 - 12 - 4 - 1;
inline constexpr int kCciMaxPayload = 2040 - 1;

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 12;

// Compresses blocks with LZ4 HC at one level. Holds its own compression
// state, so each thread needs its own encoder.
class BlockEncoder {
 public:
  // `level` from kMinLevel to kMaxLevel.
  BlockEncoder(Format format, int level);
  ~BlockEncoder();
  BlockEncoder(const BlockEncoder&) = delete;
  BlockEncoder& operator=(const BlockEncoder&) = delete;

  // Appends the block's stored form to `out`; true when it is compressed.
  bool Encode(std::span<const unsigned char, kBlockBytes> block, std::vector<unsigned char>& out);

 private:
  Format format_;
  int level_;
  void* stream_;  // LZ4_streamHC_t
  std::vector<char> payload_;
};

// The most bytes a compressed block's stored form takes: a reader never
// needs more of the file for one block.
size_t MaxCompressedStoredBytes(Format format);

// Turns a block's stored form back into its 2,048 bytes. `storedBytes` is
// what the index gives the block (for CSO it may run on past the block's own
// bytes); `head` is its first min(storedBytes, MaxCompressedStoredBytes) bytes
// when compressed, else its first min(storedBytes, 2048). False with `why`
// set when the stored form is damaged.
bool DecodeBlock(Format format, bool compressed, uint64_t storedBytes,
                 std::span<const unsigned char> head, std::span<unsigned char, kBlockBytes> out,
                 std::string& why);

}  // namespace container
