// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/builder/BuilderTestSupport.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

// What the format cannot hold is refused before the image is opened.
TEST(Refusals, FormatLimitsStopTheRunWithAMessage) {
  TempDir dir;
  const auto game = dir / "game";
  WriteText(game / "default.xbe", "x");
  WriteText(game / "huge.bin", "");
  // This grows the file to 4294967296 bytes, one more than the largest 32-bit size, without
  // writing its bytes one by one.
  fs::resize_file(game / "huge.bin", 4294967296ull);
  WriteText(dir / "small/ok.bin", "x");
  WriteText(dir / "wide/ok.bin", "x");
  WriteText(dir / "\xE4\xB8\xAD/\xE4\xB8\xAD.bin", "x");  // a CJK name

  std::string longName(300, 'n');
  std::string manyDirs = "D,\\,0,0\r\n";
  // Each name is 240 `d`s plus a four-digit number, 244 bytes, and unique. 1100 × 244 = 268,400
  // bytes of names alone, already past the 262,140-byte table limit.
  for (int i = 0; i < 1100; ++i) {
    manyDirs += "D,\\" + std::string(240, 'd') + std::to_string(1000 + i) + ",0,0\r\n";
  }
  // A 300-byte name, 45 bytes over the 255-byte limit.
  WriteText(dir / "long.lyt", "D,\\,0,0\r\nD,\\" + longName + ",0,0\r\n");
  WriteText(dir / "many.lyt", manyDirs);

  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"4 GiB file",
       {game.string(), (dir / "i.iso").string()},
       (game / "huge.bin").string() +
           ": File is 4 GiB or larger, which an image cannot hold ! Aborting...\n"},
      {"name over 255 bytes",
       {"-order", (dir / "long.lyt").string(), "-newlayoutformat", (dir / "small").string(),
        (dir / "i.iso").string()},
       (dir / "small" / longName).string() + ": Name is longer than 255 bytes ! Aborting...\n"},
      {"table over 262,140 bytes",
       {"-order", (dir / "many.lyt").string(), "-newlayoutformat", (dir / "wide").string(),
        (dir / "i.iso").string()},
       (dir / "wide").string() + ": Directory holds too many entries for one table"},
      {"name outside Windows-1252",
       {(dir / "\xE4\xB8\xAD").string(), (dir / "i.iso").string()},
       (dir / "\xE4\xB8\xAD/\xE4\xB8\xAD.bin").string() +
           ": Name cannot be stored in an image (not Windows-1252) !\n"},
      {"root path too long",
       {std::string(5000, 'r'), (dir / "i.iso").string()},
       ": Root directory path is too long !\n"},
  };
  // Every case writes to the same `i.iso`; checking it was never created shows each refusal came
  // before the image was opened.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Ironloom(c.args);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "i.iso"));
  }
}

TEST(Refusals, ScanStopsAtALinkBackToAParent) {
  TempDir dir;
  WriteText(dir / "game/a/x.bin", "x");
  // `a/up` points back at `game`, so following it would scan `game` again without end.
  fs::create_directory_symlink("..", dir / "game/a/up");
  const RunResult r = Ironloom({(dir / "game").string(), (dir / "i.iso").string()});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find("up: Folder links back to a parent folder !"), std::string::npos);
}

}  // namespace
}  // namespace ironloom::testing
