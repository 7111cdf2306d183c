// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "builder/LayerOptimiser.h"
#include "tests/builder/BuilderTestSupport.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

// Eight entries whose sixth lies exactly at the first sector of layer 1.
const char kDualLayer[] =
    "# a header line\r\n"
    "D,\\,0,0\r\n"
    "F,\\f1,1,32\r\n"
    "F,\\f2,2,64\r\n"
    "F,\\f3,3,96\r\n"
    "F,\\f4,4,128\r\n"
    "F,\\f5,5,1715632\r\n"
    "F,\\f6,6,1715664\r\n"
    "F,\\f7,7,1715696\r\n";

// Every optimised file must end with this text: the layer 0 header, then the root line and f1 to
// f4 in their original order.
const char kLayer0[] =
    "#\r\n# <<<<< LAYER 0 FILES START HERE >>>>>\r\n#\r\n"
    "D,\\,0,0\r\nF,\\f1,1,32\r\nF,\\f2,2,64\r\nF,\\f3,3,96\r\nF,\\f4,4,128\r\n";

// Seven one-byte files match the seven F lines of kDualLayer. Run passes "\n" to answer the
// program's prompt.
class Optimiser : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 7; ++i)
      WriteText(dir_ / ("game/f" + std::to_string(i)), "x");
    WriteText(layout(), kDualLayer);
  }
  RunResult Run(const std::string& method) {
    return Ironloom({method, "-order", layout().string(), "-newlayoutformat",
                     (dir_ / "game").string(), (dir_ / "o.iso").string()},
                    "\n");
  }
  fs::path layout() const { return dir_ / "dual.lyt"; }
  // This reads the optimised copy, whose path is the layout path with "-Optimized" appended.
  std::string optimised() const { return ReadAll(layout().string() + "-Optimized"); }
  TempDir dir_;
};

// -opt1 moves the layer 1 entries f5 to f7 in front of layer 0 and keeps their order.
TEST_F(Optimiser, Opt1PutsLayer1FirstInTheSameOrder) {
  const RunResult r = Run("-opt1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(optimised(),
            std::string("# OPTMIZATION TYPE : '-opt1' All layer 1 files were assumed less "
                        "important than layer 0\r\n"
                        "#                    files and placed nearest to the inside of the disc "
                        "and kept in the\r\n"
                        "#                    same sequential order.\r\n"
                        "#\r\n# <<<<< LAYER 1 FILES START HERE >>>>>\r\n#\r\n"
                        "F,\\f5,5,1715632\r\nF,\\f6,6,1715664\r\nF,\\f7,7,1715696\r\n") +
                kLayer0);
  EXPECT_NE(r.out.find("Optimizing Layout....\nAn optimized version of your layout file '" +
                       layout().string() + "' has been created as '" + layout().string() +
                       "-Optimized'. If you would like to preview"),
            std::string::npos);
  EXPECT_NE(r.out.find("Done..."), std::string::npos);
}

// -opt2 also moves them first, but writes them in reverse order: f7, f6, f5.
TEST_F(Optimiser, Opt2ReversesLayer1) {
  ASSERT_EQ(Run("-opt2").status, 0);
  EXPECT_EQ(optimised(),
            std::string("# OPTMIZATION TYPE : '-opt2' All layer 1 files were assumed less "
                        "important than layer 0\r\n"
                        "#                    files and placed nearest to the inside of the disc "
                        "but their order was\r\n"
                        "#                    reversed in the interest of CAV gains rather than "
                        "seek times\r\n"
                        "#\r\n# <<<<< LAYER 1 FILES START HERE >>>>>\r\n#\r\n"
                        "F,\\f7,7,1715696\r\nF,\\f6,6,1715664\r\nF,\\f5,5,1715632\r\n") +
                kLayer0);
}

TEST_F(Optimiser, SingleLayerAndAutoAreRefused) {
  // f1 lies one sector before where kDualLayer's layer 1 starts, so every entry is in layer 0.
  WriteText(layout(), "D,\\,0,0\r\nF,\\f1,1,1715631\r\n");
  RunResult r = Run("-opt1");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find("ERROR: Single layer discs cannot be automatically optimized as\n"
                       "       their layout is already presumed to be correct. You can\n"
                       "       manually tweak their layout by directly editing the layout\n"
                       "       file and running this program without any optimization flags.\n"),
            std::string::npos);
  // The refused run must leave no optimised text.
  EXPECT_EQ(optimised(), "");
  EXPECT_FALSE(fs::exists(dir_ / "o.iso"));

  WriteText(layout(), kDualLayer);
  // With -optAuto the build goes on to read the "-Optimized" file, and reading it fails. The test
  // below shows that kAuto produces no text.
  r = Run("-optAuto");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find("-Optimized: Error while opening / parsing order file !"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "o.iso"));

  // The layout path does not exist, so the run stops at opening it.
  r = Ironloom({"-opt1", "-order", (dir_ / "none.lyt").string(), "g", "i"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find("ERROR: Couldnt open input layout file '"), std::string::npos);
}

TEST(OptimisedText, AutoWritesNothing) {
  // Three default entries, with only the middle one moved to the sector where layer 1 starts.
  std::vector<layoutfile::Entry> entries(3);
  entries[1].sector = 1715632;
  EXPECT_EQ(OptimisedLayoutText(entries, 1, OptimiseMethod::kAuto), "");
}

}  // namespace
}  // namespace ironloom::testing
