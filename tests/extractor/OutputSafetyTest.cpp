// SPDX-License-Identifier: MIT
// What is already in the output folder: the input image, hard links, FIFOs
// and a file in the output folder's place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "container/Format.h"
#include "tests/container/ContainerFiles.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

using namespace image::testing;

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;
using tolvar::testing::ReadAll;
using tolvar::testing::RunProgramWithin;
using tolvar::testing::TempDir;
using tolvar::testing::WriteText;

TEST(OutputSafety, ExistingTargetsAreReplacedOrRefusedNeverWrittenThrough) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& work)> prepare;
    int status;
    std::string message;     // a line of the output, "" for none
    // An empty value means the input is chosen by the rule further down.
    std::string input = {};  // below the work folder; default game.iso where it is
  } cases[] = {
      {"hard link to a file outside",
       [](const fs::path& w) {
         fs::create_directories(w / "out");
         // default.xbe in the output shares its inode with victim.txt. The extraction must replace
         // the name, not write through it, so victim.txt keeps "keep me".
         fs::create_hard_link(w / "victim.txt", w / "out/default.xbe");
       },
       0, ""},
      {"FIFO in a file's place",
       [](const fs::path& w) {
         // A FIFO stands where media/a.bik goes. The run has a time limit, so blocking on the FIFO
         // would fail the test, not hang it.
         fs::create_directories(w / "out/media");
         ::mkfifo((w / "out/media/a.bik").c_str(), 0600);
       },
       0, ""},
      {"the input image in a file's place",
       [](const fs::path& w) {
         fs::create_directories(w / "out");
         // The input image is moved to exactly where the extraction would write game.iso, so the
         // program must recognise its own input and refuse.
         fs::rename(w / "game.iso", w / "out/game.iso");
       },
       255, "\\game.iso: is the input image itself, not overwritten."},
      {"the input CSO image in a file's place",
       [](const fs::path& w) {
         fs::create_directories(w / "out");
         fs::rename(w / "game.cso", w / "out/game.cso");
       },
       255, "\\game.cso: is the input image itself, not overwritten.", "out/game.cso"},
      {"the input CCI image in a file's place",
       [](const fs::path& w) {
         fs::create_directories(w / "out");
         fs::rename(w / "game.cci", w / "out/game.cci");
       },
       255, "\\game.cci: is the input image itself, not overwritten.", "out/game.cci"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    // The entries share the input images' names, so each image can be put where one of them is
    // extracted. z.bin comes last, to show that entries after a refusal still come out.
    const Image image = MakeImage(
        {FileNode("default.xbe", "XBEH-new"), FileNode("game.iso", std::string(3000, 'g')),
         FileNode("game.cso", std::string(3000, 'c')), FileNode("game.cci", "cci"),
         DirNode("media", {FileNode("a.bik", "movie")}), FileNode("z.bin", "last")},
        264);
    WriteBytes(work / "game.iso", image.bytes);
    // CSO and CCI copies of the same image are written beside the ISO, padded to whole sectors,
    // for the cases that move them.
    for (const char* name : {"game.cso", "game.cci"}) {
      container::WriterOptions options;
      options.format = container::FormatFromExtension(name);
      std::vector<unsigned char> bytes = image.bytes;
      bytes.resize((bytes.size() + 2047) / 2048 * 2048);
      std::string error;
      ASSERT_FALSE(
          container::testing::WriteSet((work / name).string(), bytes, options, error).empty())
          << error;
    }
    WriteText(work / "victim.txt", "keep me");
    c.prepare(work.path());
    // The input is the case's path if given, else game.iso where it still lies, else the copy
    // moved into the output folder.
    const fs::path input = !c.input.empty()                ? work / c.input
                           : fs::exists(work / "game.iso") ? work / "game.iso"
                                                           : work / "out/game.iso";
    // The input's bytes are read before the run, to prove afterwards that it was never written.
    const std::string before = ReadAll(input);
    const auto r =
        RunProgramWithin(20, "unloom", {"-quiet", input.string(), "-o", (work / "out").string()});
    EXPECT_EQ(r.status, c.status) << r.out;
    const std::string out = WithoutProgress(r.out);
    if (!c.message.empty()) {
      EXPECT_NE(out.find("\n" + c.message + "\n"), std::string::npos) << out;
    }
    EXPECT_TRUE(out.ends_with("Done.\n")) << out;
    EXPECT_EQ(ReadAll(work / "victim.txt"), "keep me");
    EXPECT_EQ(ReadAll(input), before) << "the input image is never written";
    const Tree tree = ReadTree(work / "out");
    // In every case, including the refusals, the other files still come out with their content.
    EXPECT_EQ(tree.at("default.xbe"), "XBEH-new");
    EXPECT_EQ(tree.at("media/a.bik"), "movie");
    EXPECT_EQ(tree.at("z.bin"), "last") << "the entries after a refusal are extracted";
  }
}

TEST(OutputSafety, AnOutputFolderThatCannotBeMadeIsToldOnce) {
  TempDir work;
  WriteBytes(work / "game.iso",
             MakeImage({FileNode("a", "1"), DirNode("d", {FileNode("b", "2")})}, 264).bytes);
  // "file" is a plain file, so the output folder cannot be made in its place.
  WriteText(work / "file", "x");
  const auto r =
      RunUnloom({"-quiet", (work / "game.iso").string(), "-o", (work / "file").string()});
  EXPECT_EQ(r.status, 255);
  // The whole output is this single line: no "Done." and no report for each entry, once the output
  // folder fails.
  EXPECT_EQ(WithoutProgress(r.out),
            (work / "file").string() + ": can't create folder (Not a directory).\n");
  EXPECT_EQ(ReadAll(work / "file"), "x");
}

// Root may write anywhere: the run drops to an ordinary user for it.
TEST(OutputSafety, AFolderThatCannotBeMadeNamesTheCauseOfMakingIt) {
  TempDir work;
  // 0755 lets the ordinary user of a root run reach game.iso and the output folder.
  fs::permissions(work.path(), fs::perms(0755));
  WriteBytes(work / "game.iso", MakeImage({DirNode("media", {FileNode("a.bik", "m")})}, 264).bytes);
  fs::create_directories(work / "out");
  // A read-only output folder makes creating "media" fail with Permission denied.
  fs::permissions(work / "out", fs::perms(0555));
  std::vector<std::string> args = {std::string(TOLVAR_BIN_DIR) + "/unloom", "-quiet",
                                   (work / "game.iso").string(), "-o", (work / "out").string()};
  std::string program = args.front();
  // Running as root, the program is started through setpriv as uid and gid 65534 with no groups,
  // so the permission check applies. Otherwise the path is dropped from the front and used as the
  // program.
  if (::geteuid() == 0) {
    program = "/usr/bin/setpriv";
    if (!fs::exists(program))
      GTEST_SKIP() << "no setpriv to run as an ordinary user";
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    args.erase(args.begin());
  }
  const auto r = RunProgramWithin(20, program, args);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(WithoutProgress(r.out), "\\media: can't create folder (Permission denied).\nDone.\n");
  // Nothing is created, since the folder failed and its file was not attempted.
  EXPECT_TRUE(fs::is_empty(work / "out"));
}

}  // namespace
}  // namespace unloom::testing
