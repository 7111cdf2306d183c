// SPDX-License-Identifier: MIT
#include "extractor/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace unloom {
namespace {

// The defaults stand for a command with no image, output ".", no start folder and not quiet; each
// row gives only the fields up to the last that differs.
struct Case {
  std::vector<std::string> args;
  CommandAction action;
  std::string image = {};
  std::string output = ".";
  std::string start = {};
  bool quiet = false;
};

TEST(UnloomCommandLine, ReadsOptionsBeforeOutputAndImageLast) {
  // Rows show that option names match in any letter case, that a start folder's slashes become
  // backslashes and its trailing separator is dropped ("/MEDIA/" gives "\MEDIA"), and that an
  // option after the image counts as a second input.
  const Case cases[] = {
      {{}, CommandAction::kUsageError},
      {{"game.iso"}, CommandAction::kExtract, "game.iso"},
      {{"-quiet", "game.iso", "-o", "out"}, CommandAction::kExtract, "game.iso", "out", "", true},
      {{"-QUIET", "-Partial", "/MEDIA/", "g.iso"},
       CommandAction::kExtract,
       "g.iso",
       ".",
       "\\MEDIA",
       true},
      {{"-partial", "\\media\\", "g.iso"}, CommandAction::kExtract, "g.iso", ".", "\\media"},
      // -o is found first and may stand anywhere; what follows its value is ignored.
      {{"-o", "out", "g.iso"}, CommandAction::kUsageError, "", "out"},
      {{"g.iso", "-O", "out", "extra"}, CommandAction::kExtract, "g.iso", "out"},
      {{"game.iso", "-quiet"}, CommandAction::kTooManyInputs, "game.iso"},
      {{"a.iso", "b.iso", "-o", "out"}, CommandAction::kTooManyInputs, "a.iso", "out"},
      {{"-h", "game.iso"}, CommandAction::kUsage},
      {{"-quiet", "-H"}, CommandAction::kUsage, "", ".", "", true},
      {{"game.iso", "-h"}, CommandAction::kTooManyInputs, "game.iso"},
      {{"game.iso", "-o"}, CommandAction::kMissingOutputPath},
      {{"-quiet"}, CommandAction::kUsageError, "", ".", "", true},
      {{"-partial"}, CommandAction::kUsageError},
      {{"-partial", "\\x", "-o", "out"}, CommandAction::kUsageError, "", "out", "\\x"},
  };
  for (const Case& c : cases) {
    // Joins the arguments, each followed by a space, so a failure names the row that failed.
    std::string line;
    for (const auto& a : c.args)
      line += a + " ";
    SCOPED_TRACE(line);
    const Command cmd = ParseCommandLine(c.args);
    EXPECT_EQ(cmd.action, c.action);
    EXPECT_EQ(cmd.options.imagePath, c.image);
    EXPECT_EQ(cmd.options.outputPath, c.output);
    EXPECT_EQ(cmd.options.startPath, c.start);
    EXPECT_EQ(cmd.options.quiet, c.quiet);
  }
}

}  // namespace
}  // namespace unloom
