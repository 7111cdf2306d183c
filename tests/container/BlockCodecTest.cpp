// SPDX-License-Identifier: MIT
// Where a block stops being stored compressed, and that a compressed block
// holds the LZ4 block the library's own one-shot call makes.
#include <gtest/gtest.h>
#include <lz4hc.h>

#include "ContainerFiles.h"
#include "container/BlockCodec.h"
#include "container/Bytes.h"

namespace container::testing {
namespace {

// `lz4Bytes` is the LZ4 output size the test block must compress to. `compressed` and
// `storedBytes` are what `Encode` should report and write for it.
struct Edge {
  Format format;
  int lz4Bytes;
  bool compressed;
  size_t storedBytes;
};

// CSO: u32 + LZ4 block + 12 below 2,048, so 2,031 is the longest; stored
// 4 + 2,031 + 1 zero. CCI: shorter than 2,040; 1 + 2,039 and no padding.
const Edge kEdges[] = {
    {Format::kCso, 2031, true, 2036}, {Format::kCso, 2032, false, 2048},
    {Format::kCci, 2039, true, 2040}, {Format::kCci, 2040, false, 2048},
    {Format::kCso, 2030, true, 2036}, {Format::kCci, 2038, true, 2040},
};

TEST(ContainerBlockCodec, CompressedOnlyBelowTheLimit) {
  // `BlockCompressingTo` searches at the same level, so each edge is met exactly whichever level
  // the encoder uses.
  for (const int level : {1, 9, 12}) {
    for (const Edge& edge : kEdges) {
      SCOPED_TRACE(std::string(Extension(edge.format)) + " level " + std::to_string(level) +
                   " LZ4 block " + std::to_string(edge.lz4Bytes));
      const Bytes block = BlockCompressingTo(edge.lz4Bytes, level);
      // The search can come up empty when no candidate block compresses to that exact size; the
      // case then stops here.
      ASSERT_FALSE(block.empty());
      BlockEncoder encoder(edge.format, level);
      Bytes stored;
      EXPECT_EQ(encoder.Encode(
                    std::span<const unsigned char, kBlockBytes>(block.data(), kBlockBytes), stored),
                edge.compressed);
      EXPECT_EQ(stored.size(), edge.storedBytes);

      std::array<unsigned char, kBlockBytes> back{};
      std::string why;
      // The stored size goes in as its own argument. The span is cut to
      // `MaxCompressedStoredBytes(format)` when the stored bytes are longer, and the decoded block
      // must match the input byte for byte.
      ASSERT_TRUE(DecodeBlock(edge.format, edge.compressed, stored.size(),
                              std::span(stored).first(std::min<size_t>(
                                  stored.size(), MaxCompressedStoredBytes(edge.format))),
                              back, why))
          << why;
      EXPECT_TRUE(std::equal(back.begin(), back.end(), block.begin()));
    }
  }
}

// One encoder serves many blocks; what it kept from earlier ones must not
// leak into later ones.
TEST(ContainerBlockCodec, EachBlockIsTheOneShotLz4Block) {
  for (const Format format : {Format::kCso, Format::kCci}) {
    BlockEncoder encoder(format, 9);
    for (uint32_t n = 0; n < 24; ++n) {
      // `n % 4` cycles the four kinds, and `n / 2` gives consecutive pairs the same seed but a
      // different kind.
      const Bytes block = MakeBlock(static_cast<BlockKind>(n % 4), n / 2);
      Bytes stored;
      const bool compressed = encoder.Encode(
          std::span<const unsigned char, kBlockBytes>(block.data(), kBlockBytes), stored);
      std::vector<char> expected(LZ4_COMPRESSBOUND(kBlockBytes));
      // The reference is made by the library's one-shot HC call at the same level, 9. Any state
      // the shared encoder carried over from earlier blocks would show as different bytes.
      const int size = LZ4_compress_HC(reinterpret_cast<const char*>(block.data()), expected.data(),
                                       kBlockBytes, static_cast<int>(expected.size()), 9);
      const int limit = format == Format::kCso ? kCsoMaxPayload : kCciMaxPayload;
      ASSERT_EQ(compressed, size <= limit) << n;
      if (!compressed) {
        EXPECT_EQ(stored, block);
        continue;
      }
      // CSO puts a 4-byte length before the LZ4 block; CCI puts a single byte there.
      const size_t front = format == Format::kCso ? 4 : 1;
      if (format == Format::kCso)
        EXPECT_EQ(GetLittle<uint32_t>(stored.data()), static_cast<uint32_t>(size));
      else
        EXPECT_EQ(stored[0], (4 - (1 + size) % 4) % 4);
      EXPECT_EQ(stored.size() % 4, 0u);
      EXPECT_TRUE(std::equal(stored.begin() + static_cast<long>(front),
                             stored.begin() + static_cast<long>(front) + size,
                             reinterpret_cast<const unsigned char*>(expected.data())))
          << "block " << n;
    }
  }
}

}  // namespace
}  // namespace container::testing
