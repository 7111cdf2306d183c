// SPDX-License-Identifier: MIT
// unloom's listing, FATX warnings, and the disc-order copy used for devices.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "extractor/Extractor.h"
#include "image/ImageDevice.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::RunProgram;
using tolvar::testing::TempDir;
using tolvar::testing::WriteText;

// A, B, sub\c (empty), sub\d, built by the real ironloom.
fs::path SmallImage(const TempDir& dir, const std::vector<std::string>& options = {}) {
  // B is exactly 2048 bytes, one full sector, and sub/c is empty, so it has no data sector.
  WriteText(dir / "game/A", "a");
  WriteText(dir / "game/B", std::string(2048, 'b'));
  WriteText(dir / "game/sub/c", "");
  WriteText(dir / "game/sub/d", "ddddd");
  auto args = options;
  args.insert(args.end(), {(dir / "game").string(), (dir / "small.iso").string()});
  // EXPECT_EQ rather than ASSERT_EQ, because this function returns a value.
  EXPECT_EQ(RunProgram("ironloom", args).status, 0);
  return dir / "small.iso";
}

TEST(Listing, EveryEntryInDiscOrderWithSectorAndSize) {
  TempDir dir;
  const fs::path image = SmallImage(dir);
  const auto r = RunUnloom({"-l", "-quiet", image.string(), "-o", (dir / "out").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The columns are sector, then size, then path. Folder paths end in a backslash, and the empty
  // file shows sector 0 and size 0.
  EXPECT_EQ(r.out,
            "       264         52 \\\n"
            "       265          1 \\A\n"
            "       266       2048 \\B\n"
            "       267         32 \\sub\\\n"
            "         0          0 \\sub\\c\n"
            "       268          5 \\sub\\d\n");
  // With -l, nothing is written even when an output folder is given.
  EXPECT_FALSE(fs::exists(dir / "out")) << "nothing written";

  // "/SUB" selects the folder "sub" despite the different case and slash, and the listing shows
  // that folder as "\".
  const auto partial = RunUnloom({"-quiet", "-l", "-partial", "/SUB", image.string()});
  EXPECT_EQ(partial.out,
            "       267         32 \\\n"
            "         0          0 \\c\n"
            "       268          5 \\d\n");
}

TEST(Listing, FatxWarningsNameEachPathAndExtractionGoesOn) {
  TempDir dir;
  // 43 bytes is one more than the 42 a FATX name may hold.
  const std::string longName(43, 'n');
  WriteText(dir / "game" / longName, "1");
  WriteText(dir / "game/what?.txt", "2");
  // The é is two UTF-8 bytes, both outside printable ASCII. The warning names the whole path,
  // including the folder.
  WriteText(dir / "game/ok dir/caf\xC3\xA9.txt", "3");
  WriteText(dir / "game/fine.txt", "4");
  ASSERT_EQ(RunProgram("ironloom", {(dir / "game").string(), (dir / "f.iso").string()}).status, 0);
  const auto r =
      RunUnloom({"-quiet", "-fatx", (dir / "f.iso").string(), "-o", (dir / "out").string()});
  EXPECT_EQ(r.status, 0);
  const std::string out = WithoutProgress(r.out);
  for (const std::string& line :
       {"\\" + longName + ": a FATX drive cannot hold this name (longer than 42 bytes).",
        std::string("\\what?.txt: a FATX drive cannot hold this name (holds \"?\")."),
        std::string("\\ok dir\\caf\xC3\xA9.txt: a FATX drive cannot hold this name (holds a "
                    "character outside printable ASCII).")}) {
    EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  }
  // A name that FATX can hold gets no warning.
  EXPECT_EQ(out.find("fine.txt: a FATX"), std::string::npos);
  // Four files and the folder "ok dir" make 5 entries, so the warnings do not stop extraction.
  EXPECT_EQ(ReadTree(dir / "out").size(), 5u) << "every file and folder extracted";
}

TEST(DiscOrder, DeviceCopyGoesByAscendingSectorAndGivesTheSameTree) {
  TempDir dir;
  // A layout that puts the data in an order unlike the tables' name order.
  // (The empty file has no data and comes right after its folder.)
  WriteText(dir / "order.lyt",
            "D,\\,0,0\r\nD,\\sub,0,0\r\nF,\\sub\\d,0,0\r\nF,\\sub\\c,0,0\r\nF,\\B,0,0\r\n"
            "F,\\A,0,0\r\n");
  const fs::path image =
      SmallImage(dir, {"-order", (dir / "order.lyt").string(), "-newlayoutformat"});
  // An ordinary run of the program gives the reference tree that the disc-order copy must match.
  ASSERT_EQ(RunUnloom({"-quiet", image.string(), "-o", (dir / "walk").string()}).status, 0);

  ExtractOptions options;
  options.imagePath = image.string();
  options.outputPath = (dir / "disc").string();
  auto device = image::FileImageDevice::Open(image.string());
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  // The device is read with the disc-order copy. Only standard output is captured, and errors go
  // to the test's standard error.
  const int status = ExtractFrom(*device, options, true, out, stderr);
  std::fclose(out);
  const std::string printed(text, length);
  std::free(text);
  EXPECT_EQ(status, 0);
  // Files print by ascending sector: c first (it has no data), then d, B and A as the layout
  // placed them.
  EXPECT_EQ(WithoutProgress(printed), "\\sub\\c\n\\sub\\d\n\\B\n\\A\nDone.\n");
  EXPECT_EQ(ReadTree(dir / "disc"), ReadTree(dir / "walk"));
}

}  // namespace
}  // namespace unloom::testing
