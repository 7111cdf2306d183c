// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "builder/CommandLine.h"
#include "tests/builder/BuilderTestSupport.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

std::string UsageText() {
  char* buf = nullptr;
  size_t len = 0;
  // The text goes into a memory stream; buf and len hold it only after fclose, and buf must then
  // be freed by the caller.
  std::FILE* mem = open_memstream(&buf, &len);
  PrintUsage(mem);
  std::fclose(mem);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

TEST(CommandLine, UsageTextLines) {
  const std::string usage = UsageText();
  // rfind from position 0 can match only at 0, so this checks that the text starts with the banner
  // and the first options.
  EXPECT_EQ(usage.rfind("\nIronloom v2.01 beta\n\nUSAGE: ironloom [Options] [Root Directory] "
                        "[Image File]\n\nOptions:\n-h\n   Displays this text.\n\n-pad\n",
                        0),
            0u);
  EXPECT_NE(usage.find("-opt2\n   Must be used in combination with -newlayoutformat."),
            std::string::npos);
  EXPECT_NE(usage.find("   the disc but reverses their order in the interest of read speed gains "
                       "over\n   seek times.\n\nNOTE: Comment lines"),
            std::string::npos);
  // Later options follow the original text, which stays unchanged.
  EXPECT_NE(usage.find("\nsize do not exceed 2Gb. No check is done.\n\n\n-buffer [MB]\n"
                       "   Must be used in combination with -pad."),
            std::string::npos);
  EXPECT_EQ(usage.find("optAuto"), std::string::npos) << "not shown";
}

TEST(CommandLine, MessagesAndStatusesOfTheRealProgram) {
  TempDir dir;
  WriteText(dir / "game/a.bin", "abc");
  WriteText(dir / "sparse/big1", "");
  WriteText(dir / "sparse/big2", "");
  // The two sparse 3 GB files take no disk space, but together they are more than the data too
  // large case lets fit.
  fs::resize_file(dir / "sparse/big1", 3'000'000'000ull);
  fs::resize_file(dir / "sparse/big2", 3'000'000'000ull);
  WriteText(dir / "mid/big", "");
  // At 600 MB the file fits alone, but not beside a 4000 MB -buffer.
  fs::resize_file(dir / "mid/big", 600'000'000ull);
  const std::string game = (dir / "game").string();
  const std::string image = (dir / "out.iso").string();
  const std::string missingLayout = (dir / "missing.lyt").string();
  // This layout names a file the game folder lacks, for the unopenable file case.
  WriteText(dir / "gone.lyt", "D,\\,0,0\r\nF,\\nothere.bin,1,0\r\n");

  // For each case, stdout must contain `out`, stderr must equal `err` exactly, and the image must
  // exist only where imageWritten says.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string out;  // expected to be contained in stdout
    int status;
    bool imageWritten;
    // Only the no-argument and -h cases expect text, the usage, on stderr; every other case
    // expects stderr to be empty.
    std::string err = {};
  } cases[] = {
      {"no argument", {}, "", 0, false, UsageText()},
      {"-h after others", {"-pad", game, "-H"}, "", 0, false, UsageText()},
      {"order with ordercreate",
       {"-order", "a.lyt", "-ordercreate", "b.lyt", game, image},
       "ERROR: You cannot use -order and -ordercreate options together, you\n"
       "       can either have one or the other.\n",
       0,
       false},
      {"one method only",
       {"-opt1", "-OPT1", game, image},
       "You can only select ONE optimization method.\n",
       kFailed,
       false},
      {"missing image name",
       {game},
       "You MUST provide a root directory and an image filename.\n",
       kFailed,
       false},
      {"order without value", {game, image, "-order"}, "Done...\n", 0, true},
      {"extra parameter", {game, image, "third"}, "third: Ignoring extra parameter.\n", 0, true},
      {"unknown option", {"-fast", game, image}, "-fast: Unknown option.\n", 0, true},
      {"opt2 without order builds from the scan", {"-opt2", game, image}, "Done...\n", 0, true},
      {"unreadable layout",
       {"-order", missingLayout, game, image},
       missingLayout + ": Error while opening / parsing order file !\n",
       kFailed,
       false},
      {"unopenable file",
       {"-order", (dir / "gone.lyt").string(), "-newlayoutformat", game, image},
       // The message, then the system's cause.
       game + "/nothere.bin: Can't open file ! Aborting...\n" + game +
           "/nothere.bin: No such file or directory.\n",
       kFailed,
       false},
      {"empty root",
       {(dir / "nothing").string(), image},
       (dir / "nothing").string() + ": Can't open directory, or directory empty !\n",
       kFailed,
       false},
      {"image cannot be opened",
       {game, (dir / "no/such/dir.iso").string()},
       (dir / "no/such/dir.iso").string() + ": Can't open image file !\n" +
           (dir / "no/such/dir.iso").string() + ": No such file or directory.\n",
       kFailed,
       false},
      {"buffer without pad",
       {"-buffer", "20", game, image},
       "-buffer can only be used together with -pad.\n",
       kFailed,
       false},
      {"buffer not a number",
       {"-pad", "-buffer", "20MB", game, image},
       "20MB: -buffer needs a whole number of MB from 0 to 4472.\n",
       kFailed,
       false},
      {"buffer beyond the DVD area",
       {"-pad", "-buffer", "4473", game, image},
       "4473: -buffer needs a whole number of MB from 0 to 4472.\n",
       kFailed,
       false},
      {"buffer without a value",
       {"-pad", game, image, "-buffer"},
       "needs a whole number",
       kFailed,
       false},
      {"buffer leaves too little room",
       {"-pad", "-buffer", "4000", (dir / "mid").string(), image},
       "Data won't fit on a DVD-R...\n",
       kFailed,
       false},
      {"data too large",
       {(dir / "sparse").string(), image},
       "Computing files placement on the disk...\nData won't fit on a DVD-R...\n",
       kFailed,
       false},
  };
  // The folder is made after the table and before any run, so the empty root case finds a folder
  // that exists but holds nothing.
  fs::create_directories(dir / "nothing");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no image, so imageWritten tells what that run alone did.
    fs::remove(image);
    const RunResult r = Ironloom(c.args);
    EXPECT_EQ(r.status, c.status);
    // find of an empty string returns 0, so a case with an empty `out` passes this check whatever
    // stdout holds.
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(fs::exists(image), c.imageWritten);
  }
}

TEST(CommandLine, StageMessagesOfASuccessfulRun) {
  TempDir dir;
  WriteText(dir / "game/A", "x");
  fs::create_directories(dir / "game/empty");
  const RunResult r = Ironloom({(dir / "game").string(), (dir / "g.iso").string()});
  ASSERT_EQ(r.status, 0);
  // Progress bars are drawn and cleared with carriage returns: keep what
  // follows the last one of each line.
  std::string lines;
  // stdout is split on newlines, keeping only the text after each line's last carriage return. A
  // bar that was drawn and then blanked leaves just the message written after it, and a last piece
  // without a newline gets one too.
  for (size_t i = 0; i < r.out.size();) {
    size_t nl = r.out.find('\n', i);
    if (nl == std::string::npos)
      nl = r.out.size();
    const std::string line = r.out.substr(i, nl - i);
    const size_t cr = line.rfind('\r');
    // For example, "\r[*...] 0%\r<spaces>\rWriting pad data..." becomes "Writing pad data...".
    lines += (cr == std::string::npos ? line : line.substr(cr + 1)) + "\n";
    i = nl + 1;
  }
  // The stage messages come in order, with the listing of the root, the file \A and the empty
  // folder between the pad and size stages.
  EXPECT_EQ(lines,
            "Evaluating file sizes...\nComputing files placement on the disk...\n"
            "Generating system area...\nWriting pad data...\n<\\>\n\\A\n<\\empty>\n"
            "Making image size a multiple of 32 sectors...\nDone...\n");
}

}  // namespace
}  // namespace ironloom::testing
