// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutfile/LayoutReader.h"

namespace layoutfile {
namespace {

// Kind and path of one entry, the only fields these tests compare; operator== and PrintTo below
// let gtest compare and print it.
struct Want {
  char kind;
  std::string path;
};

std::vector<Want> Entries(const Layout& layout) {
  std::vector<Want> v;
  for (const Entry& e : layout.entries)
    v.push_back({e.kind, e.path});
  return v;
}

bool operator==(const Want& a, const Want& b) {
  return a.kind == b.kind && a.path == b.path;
}

// gtest finds PrintTo by argument-dependent lookup and uses it to show a failing entry as
// kind:path.
void PrintTo(const Want& w, std::ostream* os) {
  *os << w.kind << ":" << w.path;
}

TEST(BuilderRules, EntryLinesOfBothSyntaxes) {
  // In the new syntax the first field is the kind as written and the second is the path; the old
  // syntax reads <path> as a folder and any other line as a file path, even a line in the new
  // syntax.
  struct Case {
    std::string line;
    Syntax syntax;
    Want entry;
  } cases[] = {
      {"D,\\,0,0", Syntax::kNew, {'D', "\\"}},
      {"F,\\a.bin,5,0", Syntax::kNew, {'F', "\\a.bin"}},
      {"d,\\lower,0,0", Syntax::kNew, {'d', "\\lower"}},  // only "D" is a directory
      {"F", Syntax::kNew, {'F', ""}},
      {"<\\media>", Syntax::kOld, {'D', "\\media"}},
      {"\\media\\intro.bik", Syntax::kOld, {'F', "\\media\\intro.bik"}},
      {"D,\\,0,0", Syntax::kOld, {'F', "D,\\,0,0"}},
      {"<\\>", Syntax::kOld, {'D', "\\"}},
  };
  for (const auto& c : cases) {
    ReadOptions rules = BuilderRules(c.syntax);
    // Tree checks are off because a single line has no root entry to hang from.
    rules.checkTree = false;
    const Layout l = ReadLayout(c.line, rules);
    ASSERT_EQ(l.entries.size(), 1u) << c.line;
    EXPECT_EQ(Entries(l)[0], c.entry) << c.line;
    // Only an upper-case D entry is a directory, so d and F must not report one.
    EXPECT_FALSE(l.entries[0].IsDirectory() && c.entry.kind != 'D');
  }
}

TEST(BuilderRules, CommentsBlankLinesSlashesAndTrailingBackslashes) {
  const Layout l = ReadLayout(
      "# header\r\nD,/,0,0\r\n F,\\x,1,2\r\n\r\nD,\\media\\,0,0\rF,/media/a.bik,0,0\n\n"
      "D,\\,0,0\r\n",
      [] {
        ReadOptions o = BuilderRules(Syntax::kNew);
        o.checkTree = false;
        return o;
      }());
  EXPECT_EQ(
      Entries(l),
      (std::vector<Want>{{'D', "\\"}, {'D', "\\media\\"}, {'F', "\\media\\a.bik"}, {'D', "\\"}}));
  EXPECT_EQ(l.entries[2].line, 6u);
  EXPECT_TRUE(l.problems.empty());

  const Layout checked =
      ReadLayout("D,\\,0,0\nD,\\media\\\\,0,0\nF,\\media\\a.bik,0,0\n", BuilderRules(Syntax::kNew));
  EXPECT_TRUE(checked.problems.empty());
  EXPECT_EQ(checked.entries[1].path, "\\media") << "a folder line's trailing \\ is dropped";
}

TEST(BuilderRules, LinesTheImageCannotHonour) {
  // Each case yields exactly one problem, and otherLine names the earlier line of a duplicate or
  // stays 0. A parent must match in letter case, yet duplicates are found ignoring case, for ASCII
  // and for \xC4 against \xE4, which differ in bit 0x20. The text is the path as written on the
  // later line. One dot gives kDotName, and two dots anywhere give kLeavesRoot.
  struct Case {
    std::string name;
    std::string text;
    Problem problem;
    uint32_t line;
    std::string path;
    uint32_t otherLine = 0;
  } cases[] = {
      {"file without its folder", "D,\\,0,0\nF,\\media\\a.bik,0,0\n", Problem::kMissingParent, 2,
       "\\media\\a.bik"},
      {"folder without its parent", "D,\\,0,0\nD,\\a\\b,0,0\n", Problem::kMissingParent, 2,
       "\\a\\b"},
      {"no root line", "F,\\a.bin,0,0\n", Problem::kMissingParent, 1, "\\a.bin"},
      {"parent differs in letter case", "D,\\,0,0\nD,\\Media,0,0\nF,\\media\\a,0,0\n",
       Problem::kMissingParent, 3, "\\media\\a"},
      {"duplicate", "D,\\,0,0\nF,\\a,0,0\nF,\\a,0,0\n", Problem::kDuplicate, 3, "\\a", 2},
      {"duplicate in letter case", "D,\\,0,0\nF,\\abc\xC4,0,0\nF,\\ABC\xE4,0,0\n",
       Problem::kDuplicate, 3, "\\ABC\xE4", 2},
      {"file and folder of one path", "D,\\,0,0\nD,\\a,0,0\nF,\\A,0,0\n", Problem::kDuplicate, 3,
       "\\A", 2},
      {"folder twice, once with \\", "D,\\,0,0\nD,\\a,0,0\nD,\\a\\,0,0\n", Problem::kDuplicate, 3,
       "\\a", 2},
      {"dot", "D,\\,0,0\nF,\\.\\a,0,0\n", Problem::kDotName, 2, "\\.\\a"},
      {"dot dot", "D,\\,0,0\nF,\\..\\outside.bin,0,0\n", Problem::kLeavesRoot, 2,
       "\\..\\outside.bin"},
      {"dot dot last", "D,\\,0,0\nD,\\a,0,0\nD,\\a\\..,0,0\n", Problem::kLeavesRoot, 3, "\\a\\.."},
      {"NUL byte", std::string("D,\\,0,0\nF,\\a\0b,0,0\n", 19), Problem::kNulByte, 2,
       std::string("\\a\0b", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout l = ReadLayout(c.text, BuilderRules(Syntax::kNew));
    ASSERT_EQ(l.problems.size(), 1u);
    EXPECT_EQ(l.problems[0].problem, c.problem);
    EXPECT_EQ(l.problems[0].line, c.line);
    EXPECT_EQ(l.problems[0].text, c.path);
    EXPECT_EQ(l.problems[0].otherLine, c.otherLine);
  }
}

TEST(BuilderRules, ProblemsStopAtTheLimit) {
  // One root line and 30 lines of \a give 29 duplicates, but only the first 20 problems are kept
  // and the rest only set tooManyProblems.
  std::string text = "D,\\,0,0\n";
  for (int i = 0; i < 30; ++i)
    text += "F,\\a,0,0\n";
  const Layout l = ReadLayout(text, BuilderRules(Syntax::kNew));
  EXPECT_EQ(l.problems.size(), 20u);
  EXPECT_TRUE(l.tooManyProblems);
}

TEST(OptimiserRules, NumbersAndTheirOverflow) {
  // 4294967296 bytes is past 32 bits and kept whole; the unknown kind X still makes an entry, with
  // its missing sector read as 0, and the # line gives no entry.
  Layout l = ReadLayout("#\nD,\\,0,0\nF,\\a,4294967296,1715632\nX,\\b\n", OptimiserRules());
  ASSERT_EQ(l.entries.size(), 3u);
  EXPECT_EQ(l.entries[1].bytes, 4294967296);
  EXPECT_EQ(l.entries[1].sector, 1715632);
  EXPECT_EQ(l.entries[2].kind, 'X');
  EXPECT_EQ(l.entries[2].sector, 0);

  // An overflowing sector is reported with the field's own text, not the whole line.
  l = ReadLayout("D,\\,0,0\nF,\\a,1,99999999999999999999\n", OptimiserRules());
  ASSERT_EQ(l.problems.size(), 1u);
  EXPECT_EQ(l.problems[0].problem, Problem::kNumberTooLarge);
  EXPECT_EQ(l.problems[0].line, 2u);
  EXPECT_EQ(l.problems[0].text, "99999999999999999999");
}

TEST(DesktopRules, LineChecksWithTheirNumbers) {
  using P = Problem;
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::pair<P, uint32_t>> problems;
  } cases[] = {
      {"good", "# h\r\nD,\\,0,0\r\nF,\\a,1,2\r\n", {}},
      {"slash path", "D,/,0,0\r\nF,/a,1,2\r\n", {}},
      {"empty line", "D,\\,0,0\r\n\r\nF,\\a,1,2\r\n", {{P::kUnrecognizedLine, 2}}},
      {"blank first", "D,\\,0,0\r\n F,\\a,1,2\r\n", {{P::kUnrecognizedLine, 2}}},
      {"three fields", "D,\\,0,0\r\nF,\\a,1\r\n", {{P::kBadArguments, 2}}},
      {"five fields", "D,\\,0,0\r\nF,\\a,1,2,3\r\n", {{P::kBadArguments, 2}}},
      {"bad name", "D,\\,0,0\r\nF,a,1,2\r\n", {{P::kBadFileName, 2}}},
      {"no size", "D,\\,0,0\r\nF,\\a,,2\r\n", {{P::kNoFileSize, 2}}},
      {"no sector", "D,\\,0,0\r\nF,\\a,1,\r\n", {{P::kNoSector, 2}}},
      {"unknown kind and more",
       "D,\\,0,0\r\nFX,a,,\r\n",
       {{P::kUnrecognizedCommand, 2},
        {P::kBadFileName, 2},
        {P::kNoFileSize, 2},
        {P::kNoSector, 2}}},
      {"only files", "F,\\a,1,2\r\n", {{P::kNoFolders, 0}}},
      {"number too large",
       "D,\\,0,0\r\nF,\\a,1,99999999999999999999\r\n",
       {{P::kNumberTooLarge, 2}}},
      {"CR alone ends a line", "D,\\,0,0\rF,\\a,1,2\r", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout l = ReadLayout(c.text, DesktopRules());
    std::vector<std::pair<P, uint32_t>> got;
    for (const LineProblem& p : l.problems)
      got.emplace_back(p.problem, p.line);
    EXPECT_EQ(got, c.problems);
    if (c.problems.empty()) {
      // A clean layout ends with \a even when it is written as /a, so slashes are converted here
      // too.
      EXPECT_EQ(l.entries.back().path, "\\a");
    }
  }
  // The problem text is the raw line, not just the bad field.
  const Layout shown = ReadLayout("D,\\,0,0\r\nFX,\\a,1,2\r\n", DesktopRules());
  ASSERT_EQ(shown.problems.size(), 1u);
  EXPECT_EQ(shown.problems[0].text, "FX,\\a,1,2") << "the line as read";
}

TEST(DesktopRules, StopsAfterTwentyFiveProblems) {
  // Each x line is unrecognised and there is no D line, so without the limit there would be 30
  // line problems plus kNoFolders.
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "x\r\n";
  const Layout l = ReadLayout(text, DesktopRules());
  EXPECT_EQ(l.problems.size(), 25u);
  EXPECT_TRUE(l.tooManyProblems);
  EXPECT_EQ(l.problems.back().line, 25u);  // and no "no folders" after the stop
}

TEST(DesktopRules, EntriesWithSizesAndSectors) {
  // 5000000000 bytes needs 64 bits, and the entry's line is 3 because the header comment line is
  // counted.
  const Layout l = ReadLayout("# T\r\nD,\\,0,0\r\nF,\\big,5000000000,1715632\r\n", DesktopRules());
  ASSERT_TRUE(l.problems.empty());
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[1].bytes, 5000000000);
  EXPECT_EQ(l.entries[1].sector, 1715632);
  EXPECT_EQ(l.entries[1].line, 3u);
}

}  // namespace
}  // namespace layoutfile
