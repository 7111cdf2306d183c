// SPDX-License-Identifier: MIT
#include "BlockCodec.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "Bytes.h"

namespace container {

namespace {

LZ4_streamHC_t* Stream(void* p) {
  return static_cast<LZ4_streamHC_t*>(p);
}

size_t PaddingTo4(size_t bytes) {
  return (4 - bytes % 4) % 4;
}

// LZ4 expands at most 255 times; a damaged block may decode to far more than 2,048 bytes.
constexpr size_t kMaxDecoded = size_t{255} * LZ4_COMPRESSBOUND(kBlockBytes);

// Decompresses one LZ4 block that must give exactly one block.
bool Decompress(std::span<const unsigned char> payload, std::span<unsigned char, kBlockBytes> out,
                std::string& why) {
  const int size = static_cast<int>(payload.size());
  const auto* src = reinterpret_cast<const char*>(payload.data());
  int got = LZ4_decompress_safe(src, reinterpret_cast<char*>(out.data()), size, kBlockBytes);
  if (got == static_cast<int>(kBlockBytes))
    return true;
  if (got < 0) {
    // Too long for the block, or not LZ4 at all: decoding without the limit tells which.
    std::vector<char> scratch(kMaxDecoded);
    got = LZ4_decompress_safe(src, scratch.data(), size, static_cast<int>(scratch.size()));
  }
  if (got < 0)
    why = "is not valid LZ4 data";
  else
    why = "decompresses to " + std::to_string(got) + " bytes, not 2048";
  return false;
}

}  // namespace

BlockEncoder::BlockEncoder(Format format, int level)
    : format_(format),
      level_(level),
      stream_(LZ4_createStreamHC()),
      payload_(LZ4_COMPRESSBOUND(kBlockBytes)) {
  if (stream_ == nullptr)
    throw std::bad_alloc();
}

BlockEncoder::~BlockEncoder() {
  LZ4_freeStreamHC(Stream(stream_));
}

bool BlockEncoder::Encode(std::span<const unsigned char, kBlockBytes> block,
                          std::vector<unsigned char>& out) {
  const int limit = format_ == Format::kCso ? kCsoMaxPayload : kCciMaxPayload;
  // A fast reset forgets earlier blocks, so each block is compressed on its
  // own without clearing the whole state every time. Room for any result
  // keeps it so: a compression that runs out of room leaves the state to be
  // cleared in full, which costs more than the room saves.
  LZ4_resetStreamHC_fast(Stream(stream_), level_);
  const int size =
      LZ4_compress_HC_continue(Stream(stream_), reinterpret_cast<const char*>(block.data()),
                               payload_.data(), kBlockBytes, static_cast<int>(payload_.size()));
  if (size <= 0 || size > limit) {
    out.insert(out.end(), block.begin(), block.end());
    return false;
  }
  const auto* payload = reinterpret_cast<const unsigned char*>(payload_.data());
  const size_t at = out.size();
  if (format_ == Format::kCso) {
    const size_t pad = PaddingTo4(4 + static_cast<size_t>(size));
    out.resize(at + 4 + static_cast<size_t>(size) + pad, 0);
    PutLittle<uint32_t>(out.data() + at, static_cast<uint32_t>(size));
    std::memcpy(out.data() + at + 4, payload, static_cast<size_t>(size));
  } else {
    const size_t pad = PaddingTo4(1 + static_cast<size_t>(size));
    out.resize(at + 1 + static_cast<size_t>(size) + pad, 0);
    out[at] = static_cast<unsigned char>(pad);
    std::memcpy(out.data() + at + 1, payload, static_cast<size_t>(size));
  }
  return true;
}

size_t MaxCompressedStoredBytes(Format format) {
  const size_t payload = LZ4_COMPRESSBOUND(kBlockBytes);
  return format == Format::kCso ? 4 + payload + 3 : 1 + payload + 3;
}

bool DecodeBlock(Format format, bool compressed, uint64_t storedBytes,
                 std::span<const unsigned char> head, std::span<unsigned char, kBlockBytes> out,
                 std::string& why) {
  const std::string stored = "stored size " + std::to_string(storedBytes);
  if (!compressed) {
    // A CSO block may be followed by padding; a CCI index gives each block exactly its bytes.
    if (storedBytes < kBlockBytes || (format == Format::kCci && storedBytes != kBlockBytes) ||
        head.size() < kBlockBytes) {
      why = stored + ", but an uncompressed block holds 2048 bytes";
      return false;
    }
    std::memcpy(out.data(), head.data(), kBlockBytes);
    return true;
  }
  if (format == Format::kCso) {
    if (head.size() < 4) {
      why = stored + " leaves no room for an LZ4 block";
      return false;
    }
    const auto size = GetLittle<uint32_t>(head.data());
    if ((size & kCompressedBit) != 0) {
      why = "is marked compressed but holds an uncompressed LZ4 frame block, not LZ4 data";
      return false;
    }
    if (size == 0 || size > storedBytes - 4 || size > head.size() - 4) {
      why = "LZ4 block size " + std::to_string(size) + " does not fit the " + stored +
            " the index gives the block";
      return false;
    }
    return Decompress(head.subspan(4, size), out, why);
  }
  if (storedBytes > head.size() || head.empty() || head[0] > 3 ||
      storedBytes < size_t{2} + head[0]) {
    why = stored + " is no padding byte, LZ4 block and padding";
    return false;
  }
  return Decompress(head.subspan(1, head.size() - 1 - head[0]), out, why);
}

}  // namespace container
