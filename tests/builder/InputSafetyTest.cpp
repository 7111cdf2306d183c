// SPDX-License-Identifier: MIT
// The build never loses an entry silently, never writes over what it reads
// and never waits on a file that is not one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "builder/ImageWriter.h"
#include "builder/Sizing.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/ImageReader.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;
using tolvar::testing::RunProgramWithin;

// Each test in this fixture starts from a source tree of two five-byte files. Build writes the
// given text as g.lyt and runs with -order and -newlayoutformat, so only the layout text differs
// between cases.
class LayoutLines : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir_ / "game/a.bin", "aaaaa");
    WriteText(dir_ / "game/media/intro.bik", "movie");
  }
  // Build rewrites g.lyt on every call, so one fixture can run a loop of cases. The image path
  // stays the same across calls, so a test that checks the image must clear it between cases or
  // expect no case to create it.
  RunResult Build(const std::string& text) {
    WriteText(layout(), text);
    return Ironloom(
        {"-order", layout().string(), "-newlayoutformat", (dir_ / "game").string(), image()});
  }
  fs::path layout() const { return dir_ / "g.lyt"; }
  std::string image() const { return (dir_ / "g.iso").string(); }
  TempDir dir_;
};

TEST_F(LayoutLines, LinesTheImageCannotHonourAreRefusedBeforeWriting) {
  // This is the prefix that every expected message shares.
  const std::string at = layout().string() + ": Line ";
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  } cases[] = {
      {"file without its folder line", "D,\\,0,0\r\nF,\\media\\intro.bik,0,0\r\n",
       at + "2 has no \"D\" line for its folder: \\media\\intro.bik\n"},
      {"folder line for a file", "D,\\,0,0\r\nD,\\a.bin,0,0\r\n",
       at + "2 is a \"D\" line for a file: \\a.bin\n"},
      {"duplicate", "D,\\,0,0\r\nF,\\a.bin,0,0\r\nF,\\a.bin,0,0\r\n",
       at + "3 lists again what line 2 lists (letter case ignored): \\a.bin\n"},
      {"duplicate in letter case", "D,\\,0,0\r\nF,\\a.bin,0,0\r\nF,\\A.BIN,0,0\r\n",
       at + "3 lists again what line 2 lists (letter case ignored): \\A.BIN\n"},
      {"dot", "D,\\,0,0\r\nF,\\.\\a.bin,0,0\r\n",
       at + "2 names a \".\" folder, which an image cannot hold: \\.\\a.bin\n"},
      {"dot dot", "D,\\,0,0\r\nD,\\media\\..,0,0\r\n",
       at + "2 leaves the root directory: \\media\\..\n"},
      {"NUL byte", std::string("D,\\,0,0\r\nF,\\a.bin\0x,0,0\r\n", 26),
       at + "2 holds a NUL byte, which an image cannot hold: \\a.bin"},
  };
  // Every case must fail for the stated reason. The missing "Evaluating file sizes" shows the
  // refusal came while reading the layout, before any sizing, and no image file may exist
  // afterwards.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Build(c.text);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Evaluating file sizes"), std::string::npos) << "nothing done after";
    EXPECT_FALSE(fs::exists(image()));
  }
}

// Two layouts that must be accepted: a folder line whose path ends in a backslash, and lines ended
// by a lone CR with no LF. Either way, intro.bik must reach the image with its five bytes of
// "movie".
TEST_F(LayoutLines, TrailingBackslashAndCrAlone) {
  struct Case {
    std::string name;
    std::string text;
  } cases[] = {
      {"folder line ending in \\", "D,\\,0,0\r\nD,\\media\\,0,0\r\nF,\\media\\intro.bik,0,0\r\n"},
      {"CR alone ends a line", "D,\\,0,0\rD,\\media,0,0\rF,\\media\\intro.bik,0,0\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the image first makes the size check read the image this case wrote, not one left
    // by the case before.
    fs::remove(image());
    const RunResult r = Build(c.text);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ListImage(image()).at("\\media\\intro.bik").byteSize, 5u);
  }
}

// Each case prepares a source folder "game" in `dir` and names the
// arguments; the run must fail with the message and leave `kept` as it was.
TEST(SourceAndImage, RefusedWithTheCauseNamed) {
  struct Case {
    std::string name;
    // Creates any extra files the case needs under the temporary folder, then returns the program
    // arguments.
    std::function<std::vector<std::string>(const fs::path&)> prepare;
    // Computed from the folder because most expected messages hold absolute paths.
    std::function<std::string(const fs::path&)> message;
    std::string kept;  // a file whose bytes must not change, relative to dir
  } cases[] = {
      {"image is a source file",
       [](const fs::path& d) {
         // The image argument names default.xbe, the source's own file, so writing the image would
         // destroy its input.
         return std::vector<std::string>{(d / "game").string(), (d / "game/default.xbe").string()};
       },
       [](const fs::path& d) {
         return (d / "game/default.xbe").string() + ": Image file lies inside the source folder !";
       },
       "game/default.xbe"},
      {"image would be packed",
       [](const fs::path& d) {
         // The path reaches into game through a "sub/.." step, so it is not plainly a child of
         // game by its text.
         return std::vector<std::string>{(d / "game").string(),
                                         (d / "game/sub/../out.iso").string()};
       },
       [](const fs::path&) {
         // Only the part from "out.iso" on is matched, so the check holds however the folder part
         // is printed.
         return std::string("out.iso: Image file lies inside the source folder !");
       },
       "game/default.xbe"},
      {"image is the layout",
       [](const fs::path& d) {
         // The layout itself is valid and lists default.xbe, so the only fault is that the same
         // path is also given as the image.
         WriteText(d / "same.lyt", "D,\\,0,0\r\nF,\\default.xbe,0,0\r\n");
         return std::vector<std::string>{"-order", (d / "same.lyt").string(), "-newlayoutformat",
                                         (d / "game").string(), (d / "same.lyt").string()};
       },
       [](const fs::path& d) {
         return (d / "same.lyt").string() + ": Image file is the layout file !";
       },
       "same.lyt"},
      {"image is a folder",
       [](const fs::path& d) {
         // An existing folder is given as the image path.
         fs::create_directory(d / "out");
         return std::vector<std::string>{(d / "game").string(), (d / "out").string()};
       },
       [](const fs::path& d) {
         return (d / "out").string() + ": Image file is not a regular file !";
       },
       "game/default.xbe"},
      {"names differing in letter case",
       [](const fs::path& d) {
         // These two names are equal except for letter case. The message is matched only up to
         // "case: ", so the order in which the two names are printed does not matter.
         WriteText(d / "game/sub/Data.bin", "1");
         WriteText(d / "game/sub/DATA.BIN", "2");
         return std::vector<std::string>{(d / "game").string(), (d / "i.iso").string()};
       },
       [](const fs::path& d) {
         return (d / "game/sub").string() + ": Names differ only in letter case: ";
       },
       "game/default.xbe"},
      {"host name holding a backslash",
       [](const fs::path& d) {
         // On the host a backslash is an ordinary name character, while image paths use it to
         // separate folders, as the layout lines show.
         WriteText(d / "game/a\\b.bin", "1");
         return std::vector<std::string>{(d / "game").string(), (d / "i.iso").string()};
       },
       [](const fs::path& d) {
         return (d / "game/a\\b.bin").string() +
                ": Name cannot be stored in an image (holds \"\\\") !";
       },
       "game/default.xbe"},
      {"FIFO in the folder",
       [](const fs::path& d) {
         ::mkfifo((d / "game/pipe").c_str(), 0600);
         // Opening a FIFO for reading blocks until a writer opens it, so a build that tried to
         // copy it instead of refusing would wait.
         return std::vector<std::string>{(d / "game").string(), (d / "i.iso").string()};
       },
       [](const fs::path& d) {
         return (d / "game/pipe").string() +
                ": Not a regular file (FIFO, socket or device) ! Aborting...";
       },
       "game/default.xbe"},
      {"FIFO named by the layout",
       [](const fs::path& d) {
         ::mkfifo((d / "game/pipe").c_str(), 0600);
         // The same FIFO is reached through a layout line rather than the folder scan, so both
         // routes must check the file type.
         WriteText(d / "l.lyt", "D,\\,0,0\r\nF,\\pipe,0,0\r\n");
         return std::vector<std::string>{"-order", (d / "l.lyt").string(), "-newlayoutformat",
                                         (d / "game").string(), (d / "i.iso").string()};
       },
       [](const fs::path& d) {
         return (d / "game/pipe").string() +
                ": Not a regular file (FIFO, socket or device) ! Aborting...";
       },
       "game/default.xbe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so FIFOs and extra names from one case cannot affect the
    // next.
    TempDir dir;
    WriteText(dir / "game/default.xbe", "XBEH original");
    const auto args = c.prepare(dir.path());
    // The snapshot is taken after prepare because prepare may create the kept file itself, as
    // same.lyt is.
    const std::string before = ReadAll(dir / c.kept);
    const RunResult r = RunProgramWithin(20, "ironloom", args);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.message(dir.path())), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(dir / c.kept), before);
    // Neither output path may appear after any case, including cases whose image was named
    // elsewhere.
    EXPECT_FALSE(fs::exists(dir / "i.iso"));
    EXPECT_FALSE(fs::exists(dir / "game/out.iso"));
  }
}

// 20 levels of 243-byte names pass the host's path limit.
TEST(SourceAndImage, FoldersPastThePathLimitAreRefused) {
  TempDir dir;
  WriteText(dir / "game/default.xbe", "x");
  // Per the note above, this tree passes the host's path limit.
  tolvar::testing::MakeDeepTree(dir / "game");
  const RunResult r = Ironloom({(dir / "game").string(), (dir / "i.iso").string()});
  EXPECT_EQ(r.status, kFailed);
  // On failure only the first 500 characters are printed, since the output holds very long paths.
  EXPECT_NE(r.out.find(": Can't read directory (File name too long) ! Aborting..."),
            std::string::npos)
      << r.out.substr(0, 500);
  EXPECT_FALSE(fs::exists(dir / "i.iso"));
}

TEST(SourceAndImage, UnreadableFolderIsRefused) {
  // Root is not stopped by folder permissions, so the refusal could not be provoked.
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads every folder";
  TempDir dir;
  WriteText(dir / "game/default.xbe", "x");
  WriteText(dir / "game/locked/a.bin", "x");
  // With no permissions the folder cannot be listed, so reading it fails.
  fs::permissions(dir / "game/locked", fs::perms::none);
  const RunResult r = Ironloom({(dir / "game").string(), (dir / "i.iso").string()});
  // Permissions are restored straight after the run, before any check, so a failed expectation
  // cannot leave an unreadable folder behind.
  fs::permissions(dir / "game/locked", fs::perms::owner_all);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.out.find((dir / "game/locked").string() + ": Can't read directory ("),
            std::string::npos)
      << r.out;
}

TEST(SourceAndImage, AnExistingImageIsReplacedNotWrittenThrough) {
  TempDir dir;
  WriteText(dir / "game/default.xbe", "x");
  WriteText(dir / "victim.txt", "keep me");
  // i.iso is a hard link to victim.txt and shares its inode. Writing into the existing i.iso in
  // place would also change victim.txt.
  fs::create_hard_link(dir / "victim.txt", dir / "i.iso");
  const RunResult r = Ironloom({(dir / "game").string(), (dir / "i.iso").string()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadAll(dir / "victim.txt"), "keep me");
  EXPECT_EQ(ListImage(dir / "i.iso").at("\\default.xbe").byteSize, 1u);
  // Exactly three entries may remain: game, victim.txt and the new i.iso. No temporary file may be
  // left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(SourceAndImage, OptimisedLayoutThatCannotBeWrittenIsNamed) {
  TempDir dir;
  WriteText(dir / "game/f", "x");
  // The sector matches the one OptimiserTest uses for its first layer 1 entry. OptimiserTest
  // refuses a layout one sector lower as single layer, so this layout gets past that check.
  WriteText(dir / "d.lyt", "D,\\,0,0\r\nF,\\f,1,1715632\r\n");
  // A non-empty folder holds the name the optimised layout would be written to, so creating that
  // file fails.
  fs::create_directories(dir / "d.lyt-Optimized/x");
  const RunResult r = Ironloom({"-opt1", "-order", (dir / "d.lyt").string(), "-newlayoutformat",
                                (dir / "game").string(), (dir / "i.iso").string()});
  EXPECT_EQ(r.status, kFailed);
  // The message is matched only up to "(", leaving the system's error text free.
  EXPECT_NE(r.out.find("ERROR: Couldnt create optimized layout file '" + (dir / "d.lyt").string() +
                       "-Optimized' ("),
            std::string::npos)
      << r.out;
}

// A file that grows between sizing and copying would be cut silently.
TEST(SourceAndImage, AFileThatGrowsWhileCopiedAbortsTheImage) {
  // This test calls the sizing and writing steps directly instead of running the program, so the
  // file can be changed between the two steps.
  TempDir dir;
  WriteText(dir / "game/a.bin", "12345");
  xdvdfs::EntrySet entries;
  // The entries are built by hand in disc order: the root folder, then a.bin.
  entries.discOrder.Add(entries.Add(xdvdfs::EntryKind::kDirectory, "\\"));
  entries.discOrder.Add(entries.Add(xdvdfs::EntryKind::kFile, "\\a.bin"));
  xdvdfs::SortByName(entries.byName);
  const xdvdfs::ChildIndex children(entries.byName);
  tolvar::PathResolver resolver(dir / "game");
  // One temporary file takes both output streams so the message can be read back afterwards.
  std::FILE* out = std::tmpfile();
  const Console console{out, out, stdin};
  // Sizing records a.bin at 5 bytes.
  ASSERT_TRUE(SizeEntries(entries.byName, children, resolver, console));
  // The file now has 7 bytes, two more than were sized, before writing begins.
  WriteText(dir / "game/a.bin", "1234567");
  const auto placement = xdvdfs::PlaceEntries(entries.discOrder, false);
  ASSERT_TRUE(placement);
  const ImageJob job{&entries.discOrder, entries.discOrder[0], &children, *placement};
  // Writing must fail rather than silently copy only the 5 bytes that were sized.
  EXPECT_EQ(WriteImage((dir / "i.iso").string(), job, resolver, console), WriteResult::kFailed);
  std::rewind(out);
  // At most 4095 bytes are read and then terminated, so the buffer can be searched as text.
  char text[4096] = {};
  const size_t read = std::fread(text, 1, sizeof text - 1, out);
  text[read] = '\0';
  std::fclose(out);
  EXPECT_NE(std::string(text).find("a.bin: File grew (changed while copying), aborting..."),
            std::string::npos)
      << text;
  // The failed write must leave no image file.
  EXPECT_FALSE(fs::exists(dir / "i.iso"));
}

}  // namespace
}  // namespace ironloom::testing
