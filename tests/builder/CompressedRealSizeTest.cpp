// SPDX-License-Identifier: MIT
// Compressed images split at the formats' own sizes by the real program: a
// game whose one large file never compresses passes the split point, and
// every sector of that file reads back from the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "container/Format.h"
#include "image/ContainerDevice.h"
#include "image/DiscOrder.h"
#include "image/Volume.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/container/ContainerFiles.h"
#include "tools/fixture/GameFolderFixture.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

// Two files (a file's size is 32 bits) past both split sizes together: the
// set needs two parts.
constexpr uint64_t kLargeBytes = 2200ull << 20;
const char* const kLarge[] = {"large1.bin", "large2.bin"};

TEST(IronloomCompressedRealSize, SetsSplitAtTheirOwnSizesAndHoldEverySector) {
  TempDir dir;
  tolvar::fixture::WriteXbe(dir / "game/default.xbe", {});
  // One random block over and over: each block is compressed alone, so none
  // shrinks, and the file is written quickly.
  const std::string block = container::testing::RandomBytes(container::kBlockBytes, 9);
  {
    std::string chunk;
    for (int i = 0; i < 512; ++i)
      chunk += block;
    for (const char* name : kLarge) {
      std::ofstream out(dir / "game" / name, std::ios::binary);
      for (uint64_t done = 0; done < kLargeBytes; done += chunk.size())
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      ASSERT_TRUE(out.good());
    }
  }
  for (const container::Format format : {container::Format::kCso, container::Format::kCci}) {
    const std::string ext(container::Extension(format));
    SCOPED_TRACE(ext);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const RunResult r = Ironloom({"-split", (dir / "game").string(), (out / ("g" + ext)).string()});
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    ASSERT_TRUE(fs::exists(out / ("g.2" + ext)));
    EXPECT_FALSE(fs::exists(out / ("g.3" + ext)));
    EXPECT_FALSE(fs::exists(out / ("g" + ext)));
    const uint64_t first = fs::file_size(out / ("g.1" + ext));
    const uint64_t split = container::SplitBytes(format);
    EXPECT_GT(first, split);
    // A CSO part moves on after the block that passes the split size; a CCI
    // part adds its index of four bytes a block.
    EXPECT_LT(first,
              split + container::kBlockBytes + container::kCsoPadding + split / 2048 * 4 + 4096);

    std::string error;
    const auto device = image::ContainerDevice::Open((out / ("g.1" + ext)).string(), error);
    ASSERT_TRUE(device) << error;
    const auto volume = image::Volume::Mount(*device);
    ASSERT_TRUE(volume);
    const auto entries = image::ListInDiscOrder(
        *volume, volume->root(),
        [](image::WalkProblem, std::string_view, std::string_view) { FAIL(); });
    std::vector<unsigned char> sectors(4u << 20);
    for (const char* name : kLarge) {
      const auto large = std::find_if(
          entries.begin(), entries.end(),
          [&](const image::DiscEntry& e) { return e.path == std::string("\\") + name; });
      ASSERT_NE(large, entries.end()) << name;
      ASSERT_EQ(large->size, kLargeBytes);
      uint64_t mismatched = 0;
      for (uint64_t at = 0; at < kLargeBytes; at += sectors.size()) {
        const int64_t got = device->ReadAt(volume->DeviceOffset(large->sector) + at, sectors);
        ASSERT_EQ(got, static_cast<int64_t>(sectors.size())) << name << " at " << at;
        for (size_t i = 0; i < sectors.size(); i += container::kBlockBytes)
          mismatched += std::memcmp(sectors.data() + i, block.data(), block.size()) != 0;
      }
      EXPECT_EQ(mismatched, 0u) << name;
    }
    fs::remove_all(out);
  }
}

}  // namespace
}  // namespace ironloom::testing
