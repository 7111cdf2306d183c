// SPDX-License-Identifier: MIT
// The writer at the real FATX split sizes: more than 4 GiB of raw blocks go
// through LZ4 into a sink that keeps each part's length and its first bytes
// (header and index), which is all the split changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "ContainerFiles.h"
#include "container/OutputSink.h"

namespace container::testing {
namespace {

class MeasuringSink final : public OutputSink {
 public:
  struct Part {
    uint64_t size = 0;
    Bytes front;  // the first kKept bytes
    bool closed = false;
  };
  static constexpr uint64_t kKept = 16 << 20;

  bool OpenPart(unsigned part, std::string&) override {
    parts[part];
    return true;
  }
  bool Append(unsigned part, std::span<const unsigned char> bytes, std::string&) override {
    Part& p = parts.at(part);
    if (p.size < kKept) {
      const size_t keep = static_cast<size_t>(std::min<uint64_t>(bytes.size(), kKept - p.size));
      p.front.insert(p.front.end(), bytes.begin(), bytes.begin() + static_cast<long>(keep));
    }
    p.size += bytes.size();
    return true;
  }
  bool Overwrite(unsigned part, uint64_t offset, std::span<const unsigned char> bytes,
                 std::string& error) override {
    Part& p = parts.at(part);
    if (offset + bytes.size() > p.front.size()) {
      error = "overwrite beyond the kept bytes";
      return false;
    }
    std::memcpy(p.front.data() + offset, bytes.data(), bytes.size());
    return true;
  }
  bool ClosePart(unsigned part, std::string&) override {
    parts.at(part).closed = true;
    return true;
  }
  bool Finish(unsigned partCount, std::string&) override {
    finishedWith = partCount;
    return true;
  }
  void Abandon() override {}

  std::map<unsigned, Part> parts;
  unsigned finishedWith = 0;
};

// Feeds `blocks` random (so raw) blocks; `seed` varies them.
void Feed(ContainerWriter& writer, uint64_t blocks) {
  const Bytes block = MakeBlock(BlockKind::kRandom, 9);
  Bytes batch;
  for (int i = 0; i < 256; ++i)
    batch.insert(batch.end(), block.begin(), block.end());
  std::string error;
  for (uint64_t done = 0; done < blocks;) {
    const uint64_t take = std::min<uint64_t>(256, blocks - done);
    ASSERT_TRUE(writer.Write(std::span(batch).first(take * kBlockBytes), error)) << error;
    done += take;
  }
  ASSERT_TRUE(writer.Finish(error)) << error;
}

// Part 1 holds header, index and raw blocks up to the first block that
// takes the bytes written past 0xFFBF6000; the next block starts part 2 at
// offset 0.
TEST(ContainerRealSplitSize, Cso) {
  constexpr uint64_t kTail = 10;
  // Blocks before the split: the least k with 24 + 4 (B + 1) + 2048 k > split.
  uint64_t k = kCsoSplitBytes / kBlockBytes - 4200;
  const auto front = [&](uint64_t n) { return 24 + 4 * (n + kTail + 1) + kBlockBytes * n; };
  while (front(k) <= kCsoSplitBytes)
    ++k;
  const uint64_t blocks = k + kTail;
  MeasuringSink sink;
  {
    ContainerWriter writer(sink, blocks, {.format = Format::kCso, .level = 1, .split = true});
    Feed(writer, blocks);
  }
  ASSERT_EQ(sink.finishedWith, 2u);
  const auto& first = sink.parts.at(1);
  const auto& second = sink.parts.at(2);
  EXPECT_EQ(first.size, (front(k) + 1023) / 1024 * 1024);
  EXPECT_LT(first.size, uint64_t{1} << 32);
  EXPECT_EQ(second.size, kTail * kBlockBytes);
  EXPECT_EQ(GetU32(first.front, 24 + 4 * (k - 1)), (front(k) - kBlockBytes) / 4);
  EXPECT_EQ(GetU32(first.front, 24 + 4 * k), 0u);
  EXPECT_EQ(GetU32(first.front, 24 + 4 * blocks), kTail * kBlockBytes / 4);
}

// Each CCI part is finished once its bytes pass 0xFF000000.
TEST(ContainerRealSplitSize, Cci) {
  const uint64_t perPart = (kCciSplitBytes - 32) / kBlockBytes + 1;
  const uint64_t blocks = perPart + 5;
  MeasuringSink sink;
  {
    ContainerWriter writer(sink, blocks, {.format = Format::kCci, .level = 1, .split = true});
    Feed(writer, blocks);
  }
  ASSERT_EQ(sink.finishedWith, 2u);
  const auto& first = sink.parts.at(1);
  const uint64_t dataEnd = 32 + perPart * kBlockBytes;
  EXPECT_GT(dataEnd, kCciSplitBytes);
  EXPECT_LE(dataEnd - kBlockBytes, kCciSplitBytes);
  EXPECT_EQ(first.size, dataEnd + 4 * (perPart + 1));
  EXPECT_EQ(GetU32(first.front, 8), perPart * kBlockBytes);
  EXPECT_EQ(GetU32(first.front, 16), dataEnd);
  const auto& second = sink.parts.at(2);
  EXPECT_EQ(second.size, 32 + 5 * kBlockBytes + 4 * 6);
  EXPECT_EQ(GetU32(second.front, 8), 5 * kBlockBytes);
}

}  // namespace
}  // namespace container::testing
