// SPDX-License-Identifier: MIT
// Split images: ironloom -split writes the parts, unloom reads them from the
// first one and refuses an incomplete set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "tests/extractor/UnloomSupport.h"
#include "tests/support/ImageReader.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ReadSectors;
using tolvar::testing::RunProgram;
using tolvar::testing::RunResult;
using tolvar::testing::TempDir;
using tolvar::testing::WriteText;

// 4 GiB less one sector is 4,294,965,248 bytes, which is 2,097,151 whole sectors, the size of
// every part but the last.
constexpr uint64_t kPart = (uint64_t{1} << 32) - 2048;
constexpr uint64_t kPartSectors = kPart / 2048;

uint64_t AllocatedBytes(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  // st_blocks counts 512-byte units. The stat result is not checked, so a missing file reports 0
  // from the zeroed struct.
  return uint64_t(st.st_blocks) * 512;
}

// A padded image whose last file, 2 MiB, crosses from part 1 into part 2:
// a 376 MiB buffer ends the data 337 sectors past the parts' border. The
// folder "game" holds the source, "s.1.iso" and "s.2.iso" the parts.
void MakeSplitImage(const TempDir& dir) {
  WriteText(dir / "game/a.bin", "a");
  std::string big(2u << 20, '\0');
  // Adding the sector number to the pattern makes each 2048-byte sector differ, so a sector read
  // from the wrong place shows up in the comparison.
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 7 + i / 2048);
  WriteText(dir / "game/z.bin", big);
  // A stale third part is left in place before the build. The test below expects ironloom to
  // remove it.
  WriteText(dir / "s.3.iso", "left from an older, longer split image");
  const auto r = RunProgram("ironloom", {"-split", "-pad", "-buffer", "376",
                                         (dir / "game").string(), (dir / "s.iso").string()});
  ASSERT_EQ(r.status, 0) << r.out;
}

RunResult ExtractSplit(const TempDir& dir) {
  // unloom is given only the first part and must find the others from it.
  return RunUnloom({"-quiet", (dir / "s.1.iso").string(), "-o", (dir / "out").string()});
}

class SplitImage : public ::testing::Test {
 protected:
  void SetUp() override { MakeSplitImage(dir_); }
  RunResult Extract() { return ExtractSplit(dir_); }
  TempDir dir_;
};

TEST_F(SplitImage, PartsHoldThePaddedImageAndExtractEqualToTheSource) {
  EXPECT_EQ(fs::file_size(dir_ / "s.1.iso"), kPart);
  // The padded image has 2,290,016 sectors, and 2,290,016 − 2,097,151 = 192,865 sectors remain for
  // the second part.
  EXPECT_EQ(fs::file_size(dir_ / "s.2.iso"), 2'290'016ull * 2048 - kPart);
  EXPECT_FALSE(fs::exists(dir_ / "s.iso"));
  EXPECT_FALSE(fs::exists(dir_ / "s.3.iso")) << "the older part is gone";
  for (const char* part : {"s.1.iso", "s.2.iso"})
    EXPECT_LT(AllocatedBytes(dir_ / part), 8u << 20) << part << ": the pad area stays a hole";
  // The file's bytes run on across the border.
  const std::string z = tolvar::testing::ReadAll(dir_ / "game/z.bin");
  // The file ends at sector 2,097,488, 337 past the border at 2,097,151; taking off its 1024
  // sectors puts its first sector at 2,096,464.
  const uint32_t zStart = 2'097'488 - 1024;
  const auto before = ReadSectors(dir_ / "s.1.iso", kPartSectors - 1);
  const auto after = ReadSectors(dir_ / "s.2.iso", 0);
  // The last sector of part 1 is image sector 2,097,150, which is 686 sectors into the file, so
  // byte 1,404,928. Part 2's first sector follows at 687 sectors in.
  const size_t at = (kPartSectors - 1 - zStart) * 2048;
  EXPECT_EQ(std::memcmp(before.data(), z.data() + at, 2048), 0);
  EXPECT_EQ(std::memcmp(after.data(), z.data() + at + 2048, 2048), 0);

  const auto r = Extract();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(ReadTree(dir_ / "out"), ReadTree(dir_ / "game"));
}

TEST_F(SplitImage, MissingOrShortPartIsRefusedAndNamed) {
  const fs::path second = dir_ / "s.2.iso";
  // The part is renamed rather than deleted so the following checks can put it back.
  fs::rename(second, dir_ / "kept");
  auto r = Extract();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, second.string() + ": part of the split image is missing.\n");
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  fs::rename(dir_ / "kept", second);
  // Taking one sector off the last part makes the set short by that sector.
  fs::resize_file(second, fs::file_size(second) - 2048);
  r = Extract();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, second.string() + ": part of the split image is short.\n");

  fs::resize_file(second, fs::file_size(second) + 2048);
  // The last part is restored to its full length first, so only the first part is short in this
  // step.
  fs::resize_file(dir_ / "s.1.iso", kPart - 2048);
  r = Extract();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, (dir_ / "s.1.iso").string() + ": part of the split image is short.\n");
}

// A part more than the image needs, or one longer than its share, would
// shift or hide bytes of the image: refused, naming that part.
TEST(SplitImageParts, ExtraOrLongPartsAreRefusedAndNamed) {
  const struct {
    const char* title;
    std::function<void(const TempDir&)> spoil;
    std::string part;
    std::string why;
  } cases[] = {
      {"a third part", [](const TempDir& d) { WriteText(d / "s.3.iso", "stray"); }, "s.3.iso",
       "one too many (the image ends in s.2.iso)"},
      {"a longer last part",
       [](const TempDir& d) {
         // One sector more than the last part's share.
         fs::resize_file(d / "s.2.iso", fs::file_size(d / "s.2.iso") + 2048);
       },
       "s.2.iso", "long"},
      {"a longer first part",
       [](const TempDir& d) { fs::resize_file(d / "s.1.iso", kPart + 2048); }, "s.1.iso", "long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    // Each case spoils a freshly built image, so no spoil from an earlier case carries over.
    MakeSplitImage(dir);
    c.spoil(dir);
    const auto r = ExtractSplit(dir);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, (dir / c.part).string() + ": part of the split image is " + c.why + ".\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST(SplitSmallImage, OnePartIsTheWholeImage) {
  TempDir dir;
  WriteText(dir / "game/a.bin", "a");
  ASSERT_EQ(RunProgram("ironloom", {"-split", (dir / "game").string(), (dir / "One.ISO").string()})
                .status,
            0);
  // The output name's ".ISO" is replaced by a lower-case ".1.iso". The whole 288-sector image fits
  // in that single part.
  EXPECT_EQ(fs::file_size(dir / "One.1.iso"), 288u * 2048);
  EXPECT_FALSE(fs::exists(dir / "One.2.iso"));
  const auto r = RunUnloom({"-quiet", (dir / "One.1.iso").string(), "-o", (dir / "out").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadTree(dir / "out"), ReadTree(dir / "game"));
}

}  // namespace
}  // namespace unloom::testing
