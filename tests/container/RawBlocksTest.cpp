// SPDX-License-Identifier: MIT
// Runs of blocks stored as they are, which a reader copies file to file:
// every run holds exactly the image's bytes, no compressed block is in one,
// and a run never crosses into the next part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ContainerFiles.h"
#include "container/ContainerReader.h"
#include "tests/support/TempDir.h"

namespace container::testing {
namespace {

TEST(ContainerRawBlocks, RunsHoldTheImagesBytesAndStopAtCompressedBlocksAndParts) {
  const Bytes image = MakeImage(400, 5);
  for (const Format format : {Format::kCso, Format::kCci}) {
    for (const uint64_t splitBytes : {uint64_t{0}, uint64_t{300} << 10}) {
      SCOPED_TRACE(std::string(Extension(format)) + (splitBytes ? " split" : ""));
      tolvar::testing::TempDir dir;
      WriterOptions options;
      options.format = format;
      options.split = splitBytes != 0;
      options.splitBytes = splitBytes;
      std::string error;
      const auto paths =
          WriteSet((dir / ("g" + std::string(Extension(format)))).string(), image, options, error);
      ASSERT_FALSE(paths.empty()) << error;
      ASSERT_EQ(paths.size() > 1, splitBytes != 0);
      const auto reader = ContainerReader::Open(paths[0], error);
      ASSERT_TRUE(reader) << error;
      uint64_t raw = 0;
      for (uint64_t block = 0; block < reader->SectorCount(); ++block) {
        const auto run = reader->RawBlocks(block, reader->SectorCount() - block);
        if (run.blocks == 0)
          continue;
        ASSERT_GE(run.fd, 0);
        Bytes stored(run.blocks * kBlockBytes);
        ASSERT_EQ(::pread(run.fd, stored.data(), stored.size(), static_cast<off_t>(run.offset)),
                  static_cast<ssize_t>(stored.size()));
        ASSERT_TRUE(std::equal(stored.begin(), stored.end(),
                               image.begin() + static_cast<long>(block * kBlockBytes)))
            << "block " << block;
        ++raw;
      }
      // The random blocks and those that do not shrink enough are stored as they are.
      EXPECT_GE(raw, 400u / 4);
      EXPECT_LT(raw, 400u);
    }
  }
}

}  // namespace
}  // namespace container::testing
