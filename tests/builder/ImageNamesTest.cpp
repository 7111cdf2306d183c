// SPDX-License-Identifier: MIT
// Names read from an image as the build's source: shown safely on the
// console, and refused with their real cause when a table cannot be rebuilt.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/builder/BuilderTestSupport.h"
#include "tests/image/ImageMaker.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using image::testing::DirNode;
using image::testing::FileNode;
using image::testing::MakeImage;
using image::testing::WriteBytes;

// A name that would set the terminal's title, ring its bell and return the
// cursor: each control character is shown as "?", as unloom shows it.
TEST(ImageNames, ControlCharactersAreShownEscaped) {
  TempDir dir;
  WriteBytes(dir / "hostile.iso", MakeImage({FileNode("\x1b]0;owned\x07.bin", "data"),
                                             DirNode("a\rb", {FileNode("c.bin", "c")})})
                                      .bytes);
  const RunResult r = Ironloom({(dir / "hostile.iso").string(), (dir / "o.iso").string()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  EXPECT_NE(r.out.find("\\?]0;owned?.bin\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<\\a?b>\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n\\a?b\\c.bin\n"), std::string::npos) << r.out;
}

TEST(ImageNames, DuplicatesAreNamedForWhatTheyAre) {
  struct Case {
    std::string name;
    std::vector<image::testing::Node> tree;
    std::string message;
    std::string notSaid;
  } cases[] = {
      {"the same name twice",
       {DirNode("d", {FileNode("twin.txt", "1"), FileNode("twin.txt", "2")})},
       "\\d\\twin.txt: name used twice in the folder, later entry skipped.\n",
       "letter case"},
      {"names differing in letter case",
       {DirNode("d", {FileNode("Twin.txt", "1"), FileNode("TWIN.txt", "2")})},
       "differs only in letter case from",
       "listed twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "game.iso", MakeImage(c.tree).bytes);
    const RunResult r = Ironloom({(dir / "game.iso").string(), (dir / "o.iso").string()});
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(c.notSaid), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "o.iso"));
  }
}

}  // namespace
}  // namespace ironloom::testing
