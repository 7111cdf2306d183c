// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/ImageReader.h"
#include "tools/fixture/GameFolderFixture.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;

// Each test in this fixture starts from a three-file source tree. Build puts the test's options
// first and then appends -order, the layout, the source folder and the image, so each test picks
// the format flags.
class LayoutBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir_ / "game/a.bin", "aaaaa");
    WriteText(dir_ / "game/media/intro.bik", "movie");
    WriteText(dir_ / "game/late.bin", "late");
  }
  // The options are taken by value, so appending the fixed arguments does not change the caller's
  // vector.
  RunResult Build(const std::string& layoutText, std::vector<std::string> options) {
    WriteText(layout(), layoutText);
    options.insert(options.end(), {"-order", layout().string(), game(), image().string()});
    return Ironloom(options);
  }
  fs::path layout() const { return dir_ / "g.lyt"; }
  std::string game() const { return (dir_ / "game").string(); }
  fs::path image() const { return dir_ / "g.iso"; }
  TempDir dir_;
};

TEST_F(LayoutBuild, NewFormatGivesEntriesInFileOrder) {
  const RunResult r = Build("D,\\,0,0\r\nF,\\a.bin,5,0\r\n", {"-newlayoutformat"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto tree = ListImage(image());
  // Only a.bin is listed in the layout. The image holds just that one entry, even though media and
  // late.bin are in the source folder.
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree.at("\\a.bin").startSector, 265u);
}

TEST_F(LayoutBuild, WithoutTheOptionLinesAreFileNames) {
  const RunResult r = Build("D,\\,0,0\r\nF,\\a.bin,5,0\r\n", {});
  EXPECT_EQ(r.status, kFailed);
  // Read as a file name, the line "D,\,0,0" is looked up under game. The message shows it as
  // "D,/,0,0", with the backslash turned into a slash.
  EXPECT_NE(r.out.find("/game/D,/,0,0: Can't open file ! Aborting...\n"), std::string::npos)
      << r.out;
}

// Read without -newlayoutformat, a layout in the new format is hinted at
// once; one in the old format, or read with the option, is not.
TEST_F(LayoutBuild, ANewFormatLayoutReadAsOldGetsAHint) {
  // Case two is hinted even though it lacks a D line. The old-format "<\>" text and any read with
  // the option get no hint.
  const std::string hint =
      ": the layout looks like the new format; give -newlayoutformat to read it so.\n";
  const struct {
    std::string text;
    std::vector<std::string> options;
    bool hinted;
  } cases[] = {
      {"D,\\,0,0\r\nF,\\a.bin,5,0\r\n", {}, true},
      {"# comment\n\nF,/a.bin,5,0\n", {}, true},
      {"<\\>\r\n\\a.bin\r\n", {}, false},
      {"D,\\,0,0\r\nF,\\a.bin,5,0\r\n", {"-newlayoutformat"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RunResult r = Build(c.text, c.options);
    const size_t at = r.out.find(layout().string() + hint);
    EXPECT_EQ(at != std::string::npos, c.hinted) << r.out;
    // The second search starts just past the first match, so finding the hint again would mean it
    // was printed twice.
    if (c.hinted)
      EXPECT_EQ(r.out.find(hint, at + layout().string().size() + 1), std::string::npos)
          << "hinted once";
  }
}

TEST_F(LayoutBuild, CommentsBlanksSlashesAndEmptyLines) {
  // late.bin appears twice. Duplicates are refused elsewhere and this run must succeed, so the
  // line with a leading blank cannot be read as an entry.
  const RunResult r = Build(
      "# header\nD,/,0,0\n F,\\late.bin,1,2\nD,\\media,0,0\nF,/media/intro.bik,0,0\n"
      "F,\\a.bin,0,0\n\nF,\\late.bin,0,0\n",
      {"-newlayoutformat"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto tree = ListImage(image());
  // An empty line is passed over: what follows it is in the image too.
  EXPECT_EQ(tree.size(), 4u);
  ASSERT_TRUE(tree.count("\\late.bin"));
  EXPECT_EQ(tree.at("\\late.bin").startSector, 268u) << "from the last line, not the comment";
  // Layout order, not scan order: media's table and file come before a.bin.
  EXPECT_EQ(tree.at("\\media").startSector, 265u);
  EXPECT_EQ(tree.at("\\media\\intro.bik").startSector, 266u);
  EXPECT_EQ(tree.at("\\a.bin").startSector, 267u);
}

TEST_F(LayoutBuild, OldFormat) {
  // In the old format, folders are written as "<path>" lines and files as bare paths.
  const RunResult r = Build("<\\>\n<\\media>\n\\media\\intro.bik\n", {});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto tree = ListImage(image());
  EXPECT_TRUE(tree.at("\\media").directory);
  EXPECT_EQ(tree.at("\\media\\intro.bik").byteSize, 5u);
}

// The first two cases get only the generic parse message. Only the parent-component case names its
// line.
TEST_F(LayoutBuild, RefusedLayouts) {
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  } cases[] = {
      {"no entries", "# only a comment\r\n",
       layout().string() + ": Error while opening / parsing order file !\n"},
      {"no root line", "F,\\a.bin,0,0\r\n",
       layout().string() + ": Error while opening / parsing order file !\n"},
      {"parent component", "D,\\,0,0\r\nF,\\..\\outside.bin,0,0\r\n",
       layout().string() + ": Line 2 leaves the root directory: \\..\\outside.bin\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the image first makes each case's check apply to that run alone.
    fs::remove(image());
    const RunResult r = Build(c.text, {"-newlayoutformat"});
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(image()));
  }
}

TEST_F(LayoutBuild, OrderCreateWritesTheLayoutThenBuildsFromIt) {
  TempDir one;
  WriteText(one / "game/a.bin", "12345");
  const auto generated = one / "gen.lyt";
  // The "\n" given with the arguments answers the "Press ENTER" prompt printed after the layout is
  // generated.
  const RunResult r = Ironloom({"-ordercreate", generated.string(), "-newlayoutformat",
                                (one / "game").string(), (one / "o.iso").string()},
                               "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // The generated file uses CRLF line ends and a comment header. It then holds the root line and
  // one zero-field line for each file found.
  EXPECT_EQ(ReadAll(generated),
            "# OPTMIZATION TYPE : No Optimization has been applied. This file was auto generated "
            "based\r\n"
            "#                    on the supplied root directory structure. The purpose of this "
            "file is\r\n"
            "#                    to provide a base layout order file which can be manually "
            "optimized by\r\n"
            "#                    the user.\r\n#\r\n# <<<<< LAYER 0 FILES START HERE >>>>>\r\n#\r\n"
            "D,\\,0,0\r\nF,\\a.bin,0,0\r\n");
  EXPECT_NE(r.out.find("The layout file '" + generated.string() +
                       "' has been automatically generated ready for you\nto manually optimize. "
                       "If you would like to manually optimize this layout\nthen do so now. Once "
                       "you are satisfied with  the layout....\n\n>>>>> Press ENTER to continue "
                       "<<<<<\n"),
            std::string::npos);
  // The image built from the generated layout holds a.bin's five bytes.
  EXPECT_EQ(ListImage(one / "o.iso").at("\\a.bin").byteSize, 5u);
}

TEST_F(LayoutBuild, OrderCreateEdgeCases) {
  // Without -newlayoutformat the generated lines read as file names.
  RunResult r =
      Ironloom({"-ordercreate", (dir_ / "gen.lyt").string(), game(), image().string()}, "\n");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find("Can't open file ! Aborting..."), std::string::npos);

  // The folder for the layout does not exist, so the layout cannot be created there.
  const std::string bad = (dir_ / "no/such/gen.lyt").string();
  fs::remove(image());
  r = Ironloom({"-ordercreate", bad, game(), image().string()});
  // That failure must end with a failure status and no image.
  EXPECT_EQ(r.status, kFailed) << "a failure, not a finished run";
  EXPECT_NE(r.out.find("ERROR: Failed to create generated layout file '" + bad + "'\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(image()));
}

TEST(LayoutLetterCase, LargeMixedCaseLayoutBuilds) {
  using namespace tolvar::fixture;
  TempDir dir;
  TreeSpec treeSpec;
  // This is a large tree with letter case mixed in its names. The layout is generated with
  // LayoutCase::kSwapped, and every file must still reach the image.
  treeSpec.files = 5200;
  treeSpec.folders = 300;
  treeSpec.maxSize = 3000;
  treeSpec.mixedCase = true;
  const Tree tree = GenerateTree(treeSpec);
  MakeGameFolder(dir / "game", XbeSpec{}, tree);
  WriteText(dir / "game.lyt", MakeLayoutText(tree, LayoutCase::kSwapped));
  const RunResult r = Ironloom({"-order", (dir / "game.lyt").string(), "-newlayoutformat",
                                (dir / "game").string(), (dir / "g.iso").string()});
  // On failure only the last 2000 characters of output are shown.
  ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  const auto listed = ListImage(dir / "g.iso");
  size_t files = 0;
  // Only file entries are counted; folders are skipped.
  for (const auto& [path, e] : listed)
    files += e.directory ? 0 : 1;
  EXPECT_EQ(files, tree.files.size() + 1);  // with default.xbe
}

}  // namespace
}  // namespace ironloom::testing
