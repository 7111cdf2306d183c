// SPDX-License-Identifier: MIT
// What the build reads, and what the user keeps beside it, is never written
// over or removed: layouts, optimised layouts, split parts and the image are
// each refused where they would land on a source.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/ImageReader.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;
using tolvar::testing::RunProgramWithin;

// Every file and link below `dir` with its size and a hash of its bytes (or
// its target).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to `dir`, so two snapshots of the same folder compare equal only when
  // no file or link was added, removed, resized, rewritten or pointed elsewhere.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    // The link test comes first because `is_regular_file` follows links: a link to a file is
    // recorded by its target text rather than hashed as the file. The iterator does not descend
    // through directory links, so what they reach is not included.
    if (e.is_symlink())
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) {
      const std::string bytes = ReadAll(e.path());
      files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return files;
}

// These two layouts differ only in the last field of the `b.bin` line. The single-layer case below
// expects the refusal to optimise a single-layer disc, while `kDualLayer` is accepted by the
// `-opt1` run at the end.
const char kDualLayer[] = "D,\\,0,0\r\nF,\\default.xbe,5,0\r\nF,\\b.bin,1,1715632\r\n";
const char kSingleLayer[] = "D,\\,0,0\r\nF,\\default.xbe,5,0\r\nF,\\b.bin,1,32\r\n";

// A game folder "game" and the image "g.iso" built from it, in a fresh
// folder; each case adds what it needs and names the arguments.
class Overwrite : public ::testing::Test {
 protected:
  // `prepare` gets the case's fresh folder, creates whatever the case needs there, and returns the
  // command-line arguments to run.
  struct Case {
    std::string name;
    std::function<std::vector<std::string>(const fs::path&)> prepare;
    std::string message;  // "$" stands for the case's folder
  };

  // Each case must fail with its message and leave every file as it was.
  void ExpectRefused(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case gets a fresh folder, so files one case creates cannot change what another sees.
      TempDir dir;
      WriteText(dir / "game/default.xbe", "XBEH!");
      WriteText(dir / "game/b.bin", "b");
      // A real `g.iso` is built first so every case can name an existing image as source or
      // output. If this build fails, the case stops here.
      ASSERT_EQ(Ironloom({(dir / "game").string(), (dir / "g.iso").string()}).status, 0);
      const auto args = c.prepare(dir.path());
      // The snapshot is taken after `prepare`, so the files the case itself made are part of what
      // the refused run must leave untouched.
      const auto before = Snapshot(dir.path());
      // The `"\n"` on standard input answers a pause such as the one `-ordercreate` makes, so a
      // run that gets that far goes on rather than waiting.
      const RunResult r = RunProgramWithin(60, "ironloom", args, "\n");
      EXPECT_EQ(r.status, kFailed) << r.out;
      std::string message = c.message;
      // Each `$` is replaced by the folder path, e.g. `"$/g.iso"` becomes the temp folder followed
      // by `"/g.iso"`.
      for (size_t at; (at = message.find('$')) != std::string::npos;)
        message.replace(at, 1, dir.path().string());
      // The message is searched for as a substring, so other output around it does not matter.
      EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
      // The whole map is compared, so a failure shows exactly which file was changed, added or
      // removed.
      EXPECT_EQ(Snapshot(dir.path()), before);
    }
  }
};

// The braced list mixes option strings and paths; string literals convert to `fs::path` here and
// back to strings below.
std::vector<std::string> Args(std::initializer_list<fs::path> paths) {
  std::vector<std::string> args;
  for (const fs::path& p : paths)
    args.push_back(p.string());
  return args;
}

// `-ordercreate` writes its layout before building, so each case names a path that writing would
// clobber.
TEST_F(Overwrite, GeneratedLayoutNeverLandsOnASourceOrTheOutput) {
  ExpectRefused({
      {"the source image",
       [](const fs::path& d) {
         return Args({"-ordercreate", d / "g.iso", "-newlayoutformat", d / "g.iso", d / "o.iso"});
       },
       "$/g.iso: Layout file is the source image !\n"},
      {"a file of the source folder",
       [](const fs::path& d) {
         return Args(
             {"-ordercreate", d / "game/default.xbe", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "$/game/default.xbe: Layout file lies inside the source folder !\n"},
      {"a file the scan reaches through a link",
       [](const fs::path& d) {
         WriteText(d / "notes/todo.txt", "keep me");
         // The link target is relative to `game/`, so `game/notes` reaches `d/notes`. The message
         // names both the layout path and the path through the link.
         fs::create_directory_symlink("../notes", d / "game/notes");
         return Args(
             {"-ordercreate", d / "notes/todo.txt", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "$/notes/todo.txt: Layout file lies inside the source folder ! (through "
       "$/game/notes/todo.txt)\n"},
      {"another part of the source's split set",
       [](const fs::path& d) {
         // The source is named as the first part of a split set, so `dump.2.iso` counts as another
         // part of the same source image.
         fs::copy_file(d / "g.iso", d / "dump.1.iso");
         WriteText(d / "dump.2.iso", "part two");
         return Args(
             {"-ordercreate", d / "dump.2.iso", "-newlayoutformat", d / "dump.1.iso", d / "o.iso"});
       },
       "$/dump.2.iso: Layout file is the source image !\n"},
      {"a part of the split output",
       [](const fs::path& d) {
         // With `-split`, `o.1.iso` is a part the output image would write, so the layout may not
         // be there.
         WriteText(d / "o.1.iso", "older part");
         return Args({"-split", "-ordercreate", d / "o.1.iso", "-newlayoutformat", d / "game",
                      d / "o.iso"});
       },
       "$/o.1.iso: Image file is the layout file !\n"},
  });
}

TEST_F(Overwrite, SplitPartsNeverReplaceOrRemoveTheSource) {
  ExpectRefused({
      {"first part named as the source",
       [](const fs::path& d) {
         // A split output named `dump.iso` would write its first part as `dump.1.iso`, which is
         // now the source image itself.
         fs::rename(d / "g.iso", d / "dump.1.iso");
         return Args({"-split", d / "dump.1.iso", d / "dump.iso"});
       },
       "$/dump.1.iso: Image file is the source image !\n"},
      {"source named as a left-over part",
       [](const fs::path& d) {
         // Here the source sits where the split build would remove a left-over part of an older
         // split image.
         fs::rename(d / "g.iso", d / "dump.2.iso");
         return Args({"-split", d / "dump.2.iso", d / "dump.iso"});
       },
       "$/dump.2.iso: Image file is the source image ! (a left-over part of an older split "
       "image, which the build would remove)\n"},
      {"layout named as a left-over part",
       [](const fs::path& d) {
         // The same left-over rule applies when the file in that place is the layout the run
         // reads.
         WriteText(d / "o.2.iso", "D,\\,0,0\r\nF,\\default.xbe,0,0\r\n");
         return Args(
             {"-split", "-order", d / "o.2.iso", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "$/o.2.iso: Image file is the layout file ! (a left-over part of an older split image, "
       "which the build would remove)\n"},
  });
}

TEST_F(Overwrite, OptimisedLayoutIsWrittenOnlyWhenTheRunCanGoOn) {
  ExpectRefused({
      {"single layer beside an earlier optimised layout",
       [](const fs::path& d) {
         // Each case places an existing `d.lyt-Optimized` holding the user's own text. The run
         // must fail before that file is replaced.
         WriteText(d / "d.lyt", kSingleLayer);
         WriteText(d / "d.lyt-Optimized", "my own tweaks");
         return Args({"-opt1", "-order", d / "d.lyt", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "ERROR: Single layer discs cannot be automatically optimized"},
      {"-optAuto beside an earlier optimised layout",
       [](const fs::path& d) {
         // With `-optAuto` the existing `d.lyt-Optimized` is opened and parsed as a layout. Its
         // text does not parse, so the run stops naming that file.
         WriteText(d / "d.lyt", kDualLayer);
         WriteText(d / "d.lyt-Optimized", "my own tweaks");
         return Args(
             {"-optAuto", "-order", d / "d.lyt", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "$/d.lyt-Optimized: Error while opening / parsing order file !\n"},
      {"optimised layout named as the source image",
       [](const fs::path& d) {
         WriteText(d / "d.lyt", kDualLayer);
         // The source image is moved to the path where the optimised layout would be written, so
         // writing it would destroy the source.
         fs::rename(d / "g.iso", d / "d.lyt-Optimized");
         return Args({"-opt2", "-order", d / "d.lyt", "-newlayoutformat", d / "d.lyt-Optimized",
                      d / "o.iso"});
       },
       "$/d.lyt-Optimized: Layout file is the source image !\n"},
      {"optimised layout inside the source folder",
       [](const fs::path& d) {
         // The layout lies inside the game folder, so its `-Optimized` sibling would land among
         // the sources.
         WriteText(d / "game/d.lyt", kDualLayer);
         WriteText(d / "game/d.lyt-Optimized", "part of the game");
         return Args(
             {"-opt1", "-order", d / "game/d.lyt", "-newlayoutformat", d / "game", d / "o.iso"});
       },
       "$/game/d.lyt-Optimized: Layout file lies inside the source folder !\n"},
  });
}

TEST_F(Overwrite, ImageReachedThroughALinkInTheSourceIsRefused) {
  ExpectRefused({
      {"link to the image's folder",
       [](const fs::path& d) {
         fs::create_directories(d / "out");
         fs::copy_file(d / "g.iso", d / "out/g.iso");
         // The link lives in `game/`, so `"../out"` reaches `d/out`, the folder holding the output
         // image.
         fs::create_directory_symlink("../out", d / "game/out");
         return Args({d / "game", d / "out/g.iso"});
       },
       "$/out/g.iso: Image file lies inside the source folder ! (through $/game/out)\n"},
      {"link to the image's folder before the image exists",
       [](const fs::path& d) {
         fs::create_directories(d / "out");
         // Refused even though `new.iso` does not exist yet: the check is on the folder it would
         // be written to, which the scan reaches through the link.
         fs::create_directory_symlink("../out", d / "game/out");
         return Args({d / "game", d / "out/new.iso"});
       },
       "$/out/new.iso: Image file lies inside the source folder ! (through $/game/out)\n"},
      {"link to the image itself",
       [](const fs::path& d) {
         // The link reaches the very file the build would write.
         fs::create_symlink("../g.iso", d / "game/previous.iso");
         return Args({d / "game", d / "g.iso"});
       },
       "$/g.iso: Image file lies inside the source folder ! (through $/game/previous.iso)\n"},
      {"layout entry reaching the image through a link",
       [](const fs::path& d) {
         fs::create_directory_symlink("..", d / "game/up");
         WriteText(d / "l.lyt", "D,\\,0,0\r\nD,\\up,0,0\r\nF,\\up\\g.iso,0,0\r\n");
         return Args({"-order", d / "l.lyt", "-newlayoutformat", d / "game", d / "g.iso"});
       },
       "$/g.iso: Image file lies inside the source folder ! (through $/game/up/g.iso)\n"},
  });
}

// The refusals above leave ordinary runs alone: a split image over an older,
// longer one, and an optimised layout replacing the one a previous run wrote.
TEST(OrdinaryRuns, ReplaceWhatEarlierRunsWrote) {
  TempDir dir;
  WriteText(dir / "game/default.xbe", "XBEH!");
  WriteText(dir / "game/b.bin", "b");
  // `o.2.iso` stands for a part left by an earlier, longer split image. The new image needs only
  // `o.1.iso` here, so the build removes `o.2.iso`.
  WriteText(dir / "o.2.iso", "left by a longer image");
  ASSERT_EQ(Ironloom({"-split", (dir / "game").string(), (dir / "o.iso").string()}).status, 0);
  EXPECT_TRUE(fs::exists(dir / "o.1.iso"));
  EXPECT_FALSE(fs::exists(dir / "o.2.iso"));

  WriteText(dir / "d.lyt", kDualLayer);
  // An optimised layout left by an earlier run; `-opt1` with a dual-layer layout is allowed to
  // replace it.
  WriteText(dir / "d.lyt-Optimized", "from an earlier run");
  const RunResult r = Ironloom({"-opt1", "-order", (dir / "d.lyt").string(), "-newlayoutformat",
                                (dir / "game").string(), (dir / "o.iso").string()},
                               "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(ReadAll(dir / "d.lyt-Optimized").find("F,\\b.bin,1,1715632"), std::string::npos);
  // The byte size comes from the file on disk, one byte, not from the layout line's last field.
  EXPECT_EQ(ListImage(dir / "o.iso").at("\\b.bin").byteSize, 1u);
}

}  // namespace
}  // namespace ironloom::testing
