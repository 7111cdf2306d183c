// SPDX-License-Identifier: MIT
// The extractor as users run it: the real program on images built here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "extractor/CommandLine.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

using namespace image::testing;

using Tree = std::map<std::string, std::string>;
using tolvar::testing::TempDir;

// The non-quiet run prints these stage lines on standard error, before any file is extracted.
const char kStages[] =
    "Opening input file / device...\nMounting filesystem...\nExtracting files...\n";

std::vector<Node> GameTree() {
  // The "caf\xE9" byte name in the image comes out as the UTF-8 name "caf\xC3\xA9" in the
  // expectations below.
  return {FileNode("default.xbe", "XBEH-header"),
          DirNode("media", {FileNode("a.bik", std::string(5000, 'm')), FileNode("empty.bin"),
                            DirNode("sub", {FileNode("deep.txt", "deep")})}),
          DirNode("Empty"), FileNode("caf\xE9.txt", "accents")};
}

class UnloomProgram : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(ImagePath(), MakeImage(GameTree(), 264).bytes); }
  std::string ImagePath() const { return (dir_ / "game.iso").string(); }
  std::string Out() const { return (dir_ / "out").string(); }
  TempDir dir_;
};

TEST_F(UnloomProgram, ExtractsTheWholeTreeWithFilesBeforeFolders) {
  const auto r = RunUnloom({ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kStages);
  // Each folder's files are listed before its subfolders are entered. Paths start with a backslash
  // and use it as the separator, and a folder with no files, such as Empty, prints no line.
  EXPECT_EQ(WithoutProgress(r.out),
            "\\default.xbe\n\\caf\xC3\xA9.txt\n"
            "\\media\\empty.bin\n\\media\\a.bik\n\\media\\sub\\deep.txt\nDone.\n");
  EXPECT_EQ(ReadTree(Out()), (Tree{{"default.xbe", "XBEH-header"},
                                   {"caf\xC3\xA9.txt", "accents"},
                                   {"Empty", "<dir>"},
                                   {"media", "<dir>"},
                                   {"media/a.bik", std::string(5000, 'm')},
                                   {"media/empty.bin", ""},
                                   {"media/sub", "<dir>"},
                                   {"media/sub/deep.txt", "deep"}}));
}

// Quiet keeps the errors and the last line: no stages, file lines or
// progress, except the name of a file that failed, before its error.
TEST_F(UnloomProgram, QuietPrintsOnlyErrorsAndDone) {
  const auto r = RunUnloom({"-quiet", ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Done.\n");
  // Eight entries: five files and the folders Empty, media and media/sub.
  EXPECT_EQ(ReadTree(Out()).size(), 8u);

  std::filesystem::remove_all(Out());
  // A folder already standing at a.bik's output path makes that file impossible to open. The run
  // goes on and still prints Done. but ends with status 255.
  std::filesystem::create_directories(Out() + "/media/a.bik/taken");
  const auto failed = RunUnloom({"-quiet", ImagePath(), "-o", Out()});
  EXPECT_EQ(failed.status, 255);
  EXPECT_EQ(failed.err, "");
  EXPECT_EQ(failed.out, "\\media\\a.bik\nCan't open output file.\nDone.\n");
}

TEST_F(UnloomProgram, PartialExtractsOneFolderIntoTheOutput) {
  // Forward or backward slashes, upper case, and trailing or doubled separators all name the same
  // folder.
  for (const std::string start : {"\\media", "/MEDIA/", "media\\\\"}) {
    SCOPED_TRACE(start);
    std::filesystem::remove_all(Out());
    const auto r = RunUnloom({"-partial", start, ImagePath(), "-o", Out()});
    EXPECT_EQ(r.status, 0);
    // Printed paths are relative to the start folder. The output holds three files and the folder
    // sub.
    EXPECT_EQ(WithoutProgress(r.out), "\\empty.bin\n\\a.bik\n\\sub\\deep.txt\nDone.\n");
    EXPECT_EQ(ReadTree(Out()).size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(Out() + "/a.bik"));
  }
}

TEST_F(UnloomProgram, MissingStartPathsAreReportedWithStatusZero) {
  // Only folders can be start paths, so the two files count as not found just like the missing
  // name. Each still ends with status 0 and no output folder.
  for (const std::string start : {"\\default.xbe", "\\nowhere", "/media/a.bik"}) {
    SCOPED_TRACE(start);
    const auto r = RunUnloom({"-quiet", "-partial", start, ImagePath(), "-o", Out()});
    EXPECT_EQ(r.status, 0);
    std::string shown = start;
    // The message shows the given path with every "/" turned into "\".
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_EQ(r.out, "Path " + shown + " not found.\n");
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
}

TEST_F(UnloomProgram, CommandLineMistakes) {
  const std::string usage = std::string(kUsageText) + kUsageAdditions;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{}, 255, usage},
      {{"-h"}, 0, usage},
      {{ImagePath(), "-quiet"}, 255, "Can't specify more than one input file.\n"},
      {{ImagePath(), "-o"}, 255, "-o needs an output path.\n\n" + usage},
      // The file is named, with the system's cause.
      {{"-quiet", (dir_ / "missing.iso").string()},
       255,
       "Can't open input file !\n" + (dir_ / "missing.iso").string() +
           ": No such file or directory.\n"},
      {{"-quiet", dir_.path().string()},
       255,
       "Can't open input file !\n" + dir_.path().string() + ": Is a directory.\n"},
  };
  for (const auto& c : cases) {
    // Each case is traced by its last argument, or "(none)" for an empty command line.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    const auto r = RunUnloom(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // Every mistake, including the help request, prints only on standard error.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(
      std::string(kUsageText).ends_with("[Image File] can be a device such as \\\\.\\I:\n"));
}

// Opening a FIFO would wait for a writer that never comes.
TEST_F(UnloomProgram, RefusesAtOnceWhatIsNeitherAnImageFileNorADisc) {
  const std::string fifo = (dir_ / "pipe.iso").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/zero is a character device; like the FIFO, it must be refused without being read.
  for (const std::string& input : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(input);
    const auto r = tolvar::testing::RunProgramWithin(20, "unloom", {"-quiet", input, "-o", Out()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Can't open input file !\n" + input +
                         ": not an image file or a disc (a FIFO, socket or character device).\n");
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
}

TEST_F(UnloomProgram, RefusesAVolumeWithTheMagicOnlyAtByteZero) {
  auto bytes = MakeImage(GameTree(), 264).bytes;
  // The magic is still intact at the start of sector 32, but flipping the low bit of the sector's
  // last byte must be enough to make the mount fail.
  bytes[32 * 2048 + 2047] ^= 1;
  WriteBytes(ImagePath(), bytes);
  const auto r = RunUnloom({ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err,
            "Opening input file / device...\nMounting filesystem...\n"
            "Coundn't mount XDVDFS filesystem !\n");
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(UnloomProgram, OverwritesExistingFilesAndCutsThemToLength) {
  // The stale file is longer than the new contents, so the output must be truncated and not just
  // overwritten from byte zero; "old" likewise becomes empty.
  tolvar::testing::WriteText(Out() + "/default.xbe", std::string(100000, 'z'));
  tolvar::testing::WriteText(Out() + "/media/empty.bin", "old");
  const auto r = RunUnloom({"-quiet", ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tolvar::testing::ReadAll(Out() + "/default.xbe"), "XBEH-header");
  EXPECT_EQ(tolvar::testing::ReadAll(Out() + "/media/empty.bin"), "");
}

TEST_F(UnloomProgram, ShowsProgressPerMebibyte) {
  // With progress shown per MiB, 1 MiB of 2.5 gives 40%, 2 MiB gives 80%, and the end gives 100%.
  std::string big(2'621'440, '\0');  // 2.5 MiB
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 7 + i / 4096);
  WriteBytes(ImagePath(), MakeImage({FileNode("big.bin", big)}).bytes);
  const auto r = RunUnloom({ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0);
  // 57 spaces is the width of "[", 50 marks and "] 100%", the longest progress line, so it wipes
  // the bar before Done. is printed.
  const std::string blank = "\r" + std::string(57, ' ') + "\r";
  EXPECT_EQ(r.out, "\\big.bin\n\r[" + std::string(21, '*') + std::string(29, '.') + "] 40%\r[" +
                       std::string(41, '*') + std::string(9, '.') + "] 80%\r[" +
                       std::string(50, '*') + "] 100%" + blank + "Done.\n");
  EXPECT_EQ(tolvar::testing::ReadAll(Out() + "/big.bin"), big);
}

TEST_F(UnloomProgram, ReadsFileDataBeyondFourGiB) {
  Image image = MakeImage({FileNode("far.bin", "far away"), FileNode("near.bin", "near")});
  // 2,200,000 × 2048 = 4,505,600,000 bytes, past the 4,294,967,296 that a 32-bit byte offset can
  // reach.
  const uint32_t farSector = 2'200'000;  // byte 4.5e9
  image.SetSector("\\far.bin", farSector);
  {
    std::ofstream out(ImagePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    // The seek leaves a hole between the image's end and the far data, so the file stays small on
    // disk.
    out.seekp(static_cast<std::streamoff>(uint64_t{farSector} * 2048));
    out.write("far away", 8);
    // The single zero byte extends the image to end 32 sectors after farSector, so the far data
    // lies wholly inside the file.
    out.seekp(static_cast<std::streamoff>(uint64_t{farSector + 32} * 2048 - 1));
    out.put('\0');
  }
  const auto r = RunUnloom({"-quiet", ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadTree(Out()), (Tree{{"far.bin", "far away"}, {"near.bin", "near"}}));
}

TEST_F(UnloomProgram, HolesOfASparseImageStayHolesInTheFile) {
  std::string content(8u << 20, '\0');
  content.replace(0, 4, "HEAD");
  content.replace(content.size() - 4, 4, "TAIL");
  const Image image = MakeImage({FileNode("sparse.bin", content)});
  {
    // Zero blocks of 64 KiB are left as holes.
    std::ofstream out(ImagePath(), std::ios::binary | std::ios::trunc);
    const size_t block = 1 << 16;
    // Only blocks holding a nonzero byte are written. Skipped blocks stay holes because each
    // written block is placed by its own seek.
    for (size_t at = 0; at < image.bytes.size(); at += block) {
      const auto* p = image.bytes.data() + at;
      if (std::all_of(p, p + block, [](unsigned char b) { return b == 0; }))
        continue;
      out.seekp(static_cast<std::streamoff>(at));
      out.write(reinterpret_cast<const char*>(p), block);
    }
  }
  // Trailing zero blocks were never written, so the file is resized to the image's full length.
  std::filesystem::resize_file(ImagePath(), image.bytes.size());
  const auto r = RunUnloom({"-quiet", ImagePath(), "-o", Out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tolvar::testing::ReadAll(Out() + "/sparse.bin"), content);
  struct stat st {};
  ASSERT_EQ(::stat((Out() + "/sparse.bin").c_str(), &st), 0);
  // An 8 MiB file allocating under 1 MiB shows the extractor skipped the image's holes instead of
  // writing zeros.
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes were written as zeros";
}

TEST_F(UnloomProgram, AWriteErrorNamesTheFileAndFailsTheRunAfterTheRest) {
  WriteBytes(ImagePath(), MakeImage({FileNode("a_big.bin", std::string(3 << 20, 'b')),
                                     FileNode("b_small.bin", "small")})
                              .bytes);
  // ulimit -f counts 512-byte blocks: files may not grow past 1 MiB.
  const auto r = tolvar::testing::RunProgram(
      "/bin/sh", {"-c", "ulimit -f 2048; exec \"$0\" \"$1\" -o \"$2\"",
                  std::string(TOLVAR_BIN_DIR) + "/unloom", ImagePath(), Out()});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(WithoutProgress(r.out),
            "\\a_big.bin\n\\a_big.bin: write error (File too large), the copy is incomplete.\n"
            "\\b_small.bin\nDone.\n");
  EXPECT_EQ(tolvar::testing::ReadAll(Out() + "/b_small.bin"), "small");
  // The failed file keeps what was written before the limit stopped it, which is less than its 3
  // MiB.
  EXPECT_LT(std::filesystem::file_size(Out() + "/a_big.bin"), 3u << 20);
}

}  // namespace
}  // namespace unloom::testing
