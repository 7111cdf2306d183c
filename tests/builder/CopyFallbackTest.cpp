// SPDX-License-Identifier: MIT
// Where splice, and copy_file_range as well, are not supported, both programs
// fall back to the next way of copying and give the same bytes. A preloaded
// library refuses the calls; files of 64 KiB or more whose data starts off a
// 4 KiB page are the ones that would go through splice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/BuilderTestSupport.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 131 + seed * 7 + i / 4093) & 0xFF);
  return s;
}

TEST(CopyFallback, WithoutSpliceOrCopyFileRangeTheBytesStayTheSame) {
  TempDir dir;
  const auto game = dir / "game";
  // Sizes of an odd number of sectors put every other file at an odd sector:
  // off a 4 KiB page in the image, both for ironloom's writes and unloom's reads.
  const std::vector<size_t> sizes = {
      65536 + 1, 3 * 65536 + 2047, 1 << 20, (1 << 20) + 4095, 2 * 65536 + 5, 65535,
      70001,     (2 << 20) + 2049};
  for (size_t i = 0; i < sizes.size(); ++i)
    WriteText(game / ("f" + std::to_string(i) + ".bin"), Pattern(sizes[i], unsigned(i)));
  WriteText(game / "sub/last.bin", Pattern(300001, 99));

  const auto normalImage = dir / "normal.iso";
  ASSERT_EQ(Ironloom({game.string(), normalImage.string()}).status, 0);
  const auto normalOut = dir / "normal-out";
  const RunResult extracted = tolvar::testing::RunProgram(
      "unloom", {"-quiet", normalImage.string(), "-o", normalOut.string()});
  ASSERT_EQ(extracted.status, 0) << extracted.out;
  const std::string normal = ReadAll(normalImage);

  struct Case {
    const char* name;
    const char* copyFileRange;  // what copy_file_range fails with, or "" for working
    std::vector<std::string> refused;
  } cases[] = {
      {"splice refused", "", {"splice"}},
      {"copy_file_range refused across devices", "EXDEV", {"splice", "copy_file_range"}},
      {"copy_file_range missing", "ENOSYS", {"splice", "copy_file_range"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.copyFileRange;
    const auto image = dir / (tag + "refused.iso");
    const auto out = dir / (tag + "refused-out");
    // Each program under the library, with its own log of refused calls.
    const auto run = [&](const std::string& program, const std::vector<std::string>& args) {
      const auto log = dir / (tag + program + ".log");
      ScopedEnvironment env({{"LD_PRELOAD", TOLVAR_COPY_REFUSALS_LIBRARY},
                             {"TOLVAR_REFUSALS_LOG", log.string()},
                             {"TOLVAR_REFUSE_COPY_FILE_RANGE", c.copyFileRange}});
      const RunResult r = tolvar::testing::RunProgram(program, args);
      EXPECT_EQ(r.status, 0) << program << ": " << r.out;
      const std::string refusals = ReadAll(log);
      for (const std::string& call : c.refused)
        EXPECT_NE(refusals.find(call + "\n"), std::string::npos)
            << program << " never tried " << call;
    };
    run("ironloom", {game.string(), image.string()});
    run("unloom", {"-quiet", image.string(), "-o", out.string()});
    EXPECT_TRUE(ReadAll(image) == normal);
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
      if (!entry.is_regular_file())
        continue;
      const auto relative = fs::relative(entry.path(), game);
      EXPECT_TRUE(ReadAll(out / relative) == ReadAll(entry.path())) << relative;
      EXPECT_TRUE(ReadAll(normalOut / relative) == ReadAll(entry.path())) << relative;
    }
  }
}

}  // namespace
}  // namespace ironloom::testing
