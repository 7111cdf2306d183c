// SPDX-License-Identifier: MIT
// Loading layout files: recognition, the check pass with its errors, the
// layer flags and the directory definition check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Tests LayoutFile::LoadLayout on files written into a fresh LayoutWorld folder. A file is refused
// before parsing when it is missing, is empty, starts with a blank or lacks the .lyt extension.
// The check pass then logs every malformed line with its line number, stopping at 25 errors. A
// directory check then reports entries whose parent folder has no D line, with up to 50 lines. On
// success the tests read back the counts, the normalized lines, the layer flags, the header tags
// and the comments. This constant is the summary line that closes the check pass's error block,
// and the tests use it to find where that block ends.
const QString kParsingErrors = QStringLiteral("ERRORS DETECTED: Parsing Errors");

// The two lines an error of the check pass logs.
QStringList ErrorAt(int n, int line, const QString& shown) {
  // Builds the catalogue text for error n followed by "LINE:<line>> <shown>", the pair the check
  // pass logs for each offending line.
  return {ErrorText(n), QStringLiteral("LINE:%1> %2").arg(line).arg(shown)};
}

TEST(LayoutParse, EveryCheckPassErrorIsLoggedWithItsLine) {
  struct Case {
    const char* name;
    std::string text;
    QStringList expected;  // the log from "Parsing Layout..." to the summary
  } cases[] = {
      {"empty line after the root", "D,\\,0,0\r\n\r\n", ErrorAt(20, 2, "<BLANK LINE>")},
      {"line of blanks", "D,\\,0,0\r\n  \t\r\n", ErrorAt(20, 2, "<WHITE SPACE>")},
      {"other first character", "D,\\,0,0\r\n;F,\\a,1,2\r\n", ErrorAt(20, 2, ";F,\\a,1,2")},
      {"lower-case kind", "D,\\,0,0\r\nf,\\a,1,2\r\n", ErrorAt(20, 2, "f,\\a,1,2")},
      {"three fields", "D,\\,0,0\r\nF,\\a,1\r\n", ErrorAt(22, 2, "F,\\a,1")},
      {"five fields", "D,\\,0,0\r\nF,\\a,1,2,3\r\n", ErrorAt(22, 2, "F,\\a,1,2,3")},
      {"unknown kind", "D,\\,0,0\r\nFX,\\a,1,2\r\n", ErrorAt(21, 2, "FX,\\a,1,2")},
      {"no backslash", "D,\\,0,0\r\nF,a,1,2\r\n", ErrorAt(14, 2, "F,a,1,2")},
      {"no size", "D,\\,0,0\r\nF,\\a,,2\r\n", ErrorAt(18, 2, "F,\\a,,2")},
      {"no sector", "D,\\,0,0\r\nF,\\a,1,\r\n", ErrorAt(19, 2, "F,\\a,1,")},
      {"several on one line", "D,\\,0,0\r\nF,a,,\r\n",
       ErrorAt(14, 2, "F,a,,") + ErrorAt(18, 2, "F,a,,") + ErrorAt(19, 2, "F,a,,")},
      {"only files", "# header\r\nF,\\a,1,0\r\n", {ErrorText(33)}},
      {"LF line ends count lines too", "#\nD,\\,0,0\nF,\\a\n", ErrorAt(22, 3, "F,\\a")},
      {"a CR alone ends a line", "#\rD,\\,0,0\rF,\\a\r", ErrorAt(22, 3, "F,\\a")},
      {"size beyond 64 bits",
       "D,\\,0,0\r\nF,\\a,99999999999999999999,0\r\n",
       {"A size or sector is too large to be read: 99999999999999999999",
        "LINE:2> F,\\a,99999999999999999999,0"}},
      {"line longer than any entry can be",
       "D,\\,0,0\r\nF,\\" + std::string(4200, 'a') + ",1,0\r\n",
       {"A line is longer than any layout entry can be (over 4140 characters)",
        "LINE:2> F,\\" + QString(97, QLatin1Char('a')) + QChar(0x2026)}},
      {"sector beyond 64 bits",
       "D,\\,0,0\r\nF,\\a,1,-9223372036854775809\r\n",
       {"A size or sector is too large to be read: -9223372036854775809",
        "LINE:2> F,\\a,1,-9223372036854775809"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutWorld w;
    // Every case must fail and leave no entries and no file name, and the log must be shown to the
    // user exactly once.
    EXPECT_FALSE(w.Load(c.text));
    QStringList log = w.LogFrom(QStringLiteral("Parsing Layout..."));
    log.removeAll(QString());  // separators
    const qsizetype summary = log.indexOf(kParsingErrors);
    ASSERT_GT(summary, 0) << log.join('\n').toStdString();
    // Only the entries between "Parsing Layout..." and the summary are compared; summary must be
    // above 0 so that mid() has a real range.
    EXPECT_EQ(log.mid(1, summary - 1), c.expected);
    EXPECT_EQ(w.host.logShown, 1);
    EXPECT_EQ(w.layout.TotalCount(), 0);
    EXPECT_TRUE(w.layout.Filename().isEmpty());
  }
}

// The longest line a real entry can need still loads: a path as long as a
// host path can be, and both numbers with 20 characters.
TEST(LayoutParse, TheLongestRealEntryLoads) {
  // The path starts with a backslash and grows by 256 characters (255 letters and a backslash)
  // while another segment still fits under 4096. That gives 1 + 15 × 256 = 3,841 characters,
  // padded with 255 'f's to exactly 4,096.
  std::string path = "\\";
  while (path.size() + 256 < 4096)
    path += std::string(255, 'n') + "\\";
  path += std::string(4096 - path.size(), 'f');
  std::string folders = "D,\\,0,0\r\n";
  // One D line is written for each prefix that ends before a backslash, so every folder of the
  // long path has its parent and the directory check passes.
  for (size_t end = path.find('\\', 1); end != std::string::npos; end = path.find('\\', end + 1))
    folders += "D," + path.substr(0, end) + ",0,0\r\n";
  LayoutWorld w;
  // The file line is 2 + 4,096 + 1 + 20 + 1 + 20 = 4,140 characters, exactly the limit named in
  // the too-long error. Leading zeros pad both numbers to 20 characters without changing their
  // values.
  EXPECT_TRUE(w.Load(folders + "F," + path + ",00000000000000000001,-0000000000000000001\r\n"));
}

TEST(LayoutParse, TheCheckStopsAfterTwentyFiveErrors) {
  LayoutWorld w;
  std::vector<std::string> lines{"D,\\,0,0"};
  for (int i = 0; i < 30; ++i)
    lines.push_back("X" + std::to_string(i));
  EXPECT_FALSE(w.Load(Lines(lines)));
  const QStringList log = w.LogTexts();
  EXPECT_EQ(log.count(ErrorText(20)), 25);
  EXPECT_TRUE(log.contains(QStringLiteral("LINE:26> X24")));
  EXPECT_FALSE(log.contains(QStringLiteral("LINE:27> X25")));
  EXPECT_TRUE(log.contains(QStringLiteral("Too many errors found, returning first 25.")));
  // After the summary comes the fixed block of advice that ends the log for fatal parsing errors.
  EXPECT_EQ(log.mid(log.indexOf(kParsingErrors)),
            (QStringList{kParsingErrors, "Fatal errors were found in the layout file that",
                         "TolvarGUI cannot fix on its own. Use a text editor",
                         "to correct these problems.",
                         "TolvarGUI cannot be used to fix these errors.",
                         "Refer to the layout file format for more information."}));
}

// These failures are decided from the file itself before any line is parsed, so the log holds only
// the catalogue error and its advice.
TEST(LayoutParse, FilesThatAreNotLayoutsAreRefusedBeforeParsing) {
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> text;  // nullopt: not written
    QStringList expected;
  } cases[] = {
      {"missing",
       "Gone.lyt",
       std::nullopt,
       {ErrorText(3), "The layout file was not found, the file",
        "may have been deleted, moved, or renamed.", "To continue, select another layout file."}},
      {"first byte a blank",
       "Blank.lyt",
       " D,\\,0,0\r\n",
       {ErrorText(8), "The file was not recognized as a valid layout file.",
        "Refer to the layout file format for more information."}},
      {"empty file",
       "Empty.lyt",
       "",
       {ErrorText(8), "The file was not recognized as a valid layout file.",
        "Refer to the layout file format for more information."}},
      {"other extension",
       "Game.txt",
       "D,\\,0,0\r\n",
       {ErrorText(8), "The file was not recognized as a valid layout file.",
        "Refer to the layout file format for more information."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutWorld w;
    // The missing case is never written, so its path is built from the folder without creating the
    // file.
    const QString file = c.text ? w.Write(c.file, *c.text) : QPath(w.dir / c.file);
    EXPECT_FALSE(w.layout.LoadLayout(file));
    QStringList log = w.LogTexts();
    log.removeAll(QString());
    EXPECT_EQ(log, c.expected);
  }
  // The extension is matched without regard to letter case, so an upper-case .LYT name loads.
  LayoutWorld upper;
  EXPECT_TRUE(upper.layout.LoadLayout(upper.Write("GAME.LYT", "D,\\,0,0\r\n")));
}

TEST(LayoutParse, SectorSequencesSetTheLayerFlags) {
  struct Case {
    std::vector<long long> sectors;
    bool dual, outOfOrder, noSector, canOptimize;
    // The first sector belongs to the root D line and the rest to files. In every row that holds
    // 1715632, Layer1Start is the 1-based position of its first occurrence, and 0 otherwise; for
    // example, {100, 1715632, 1715632} gives 2. Only the rows marked dual can be optimized.
    int layer1Start;
  } cases[] = {
      {{100, 200, 1715632, 1715700}, true, false, false, true, 3},
      {{100, 100, 1715632}, false, true, false, false, 3},
      {{100, 200, 300}, false, false, false, false, 0},
      {{0, 0, 0}, false, true, true, false, 0},
      {{100, 0, 1715632}, false, true, true, false, 3},
      {{1715632}, true, false, false, true, 1},
      {{100, 1715632, 1715632}, false, true, false, false, 2},
      {{100, 1715631, 1715633}, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sectors));
    std::vector<std::string> lines;
    for (size_t i = 0; i < c.sectors.size(); ++i) {
      // Each file gets a distinct name and a size of 10, so only the sector differs from row to
      // row.
      lines.push_back((i == 0 ? std::string("D,\\,0,") : "F,\\f" + std::to_string(i) + ",10,") +
                      std::to_string(c.sectors[i]));
    }
    LayoutWorld w;
    ASSERT_TRUE(w.Load(Lines(lines)));
    EXPECT_EQ(w.layout.DualLayer(), c.dual);
    EXPECT_EQ(w.layout.OutOfOrder(), c.outOfOrder);
    EXPECT_EQ(w.layout.NoSector(), c.noSector);
    EXPECT_EQ(w.layout.CanOptimize(), c.canOptimize);
    EXPECT_EQ(w.layout.Layer1Start(), c.layer1Start);
  }
}

// Entries whose parent has no D line are logged as MISSING lines showing the D line that would be
// needed, followed by a summary for files or for folders.
TEST(LayoutParse, EveryEntryNeedsItsParentDirectory) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    QStringList expected;  // from the first MISSING line to the end
  } cases[] = {
      {"file without its folder",
       {"D,\\,0,0", "F,\\media\\a.bik,5,0"},
       {"MISSING> D,\\media,#,# FOR FILE \\media\\a.bik",
        "ERRORS DETECTED: Missing Directory Definition ",
        "1 file with a missing directory definition.",
        "Every file must have a parent directory definition."}},
      {"folder without its parent",
       {"D,\\,0,0", "D,\\a\\b,0,0", "D,\\c,0,0"},
       {"MISSING> D,\\a,#,# FOR FOLDER \\a\\b",
        "ERRORS DETECTED: Missing Sub-Directory Definition ",
        "1 directory with a missing sub-directory definition.",
        "Every directory must have a parent directory definition."}},
      {"files of one missing folder share a line",
       {"D,\\,0,0", "F,\\m\\a,1,0", "F,\\m\\b,1,0", "F,\\m\\c,1,0", "F,\\x,1,0", "F,\\n\\d,1,0"},
       {"MISSING> D,\\m,#,# FOR FILE \\m\\a", "MISSING> D,\\n,#,# FOR FILE \\n\\d",
        "ERRORS DETECTED: Missing Directory Definition ",
        "4 files with a missing directory definition.",
        "Every file must have a parent directory definition."}},
      {"slashes read as backslashes",
       {"D,\\,0,0", "F,/m/a.bin,1,0"},
       {"MISSING> D,\\m,#,# FOR FILE \\m\\a.bin", "ERRORS DETECTED: Missing Directory Definition ",
        "1 file with a missing directory definition.",
        "Every file must have a parent directory definition."}},
      {"no root line",
       {"D,\\a,0,0", "F,\\b,1,0"},
       {"MISSING> D,\\,#,# FOR FOLDER \\a", "ERRORS DETECTED: Missing Sub-Directory Definition ",
        "1 directory with a missing sub-directory definition.",
        "Every directory must have a parent directory definition."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutWorld w;
    EXPECT_FALSE(w.Load(Lines(c.lines)));
    // The log is taken from the first expected MISSING line so that earlier parsing output is not
    // compared.
    QStringList log = w.LogFrom(c.expected.front());
    log.removeAll(QString());
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(w.layout.TotalCount(), 0);
  }
  // Parent lookups ignore letter case, as every other lookup does.
  LayoutWorld w;
  // \MEDIA\a.bik finds its parent in the D line \Media even though the case differs.
  EXPECT_TRUE(w.Load(Lines({"D,\\,0,0", "D,\\Media,0,0", "F,\\MEDIA\\a.bik,5,0"})));
  EXPECT_EQ(w.LogTexts().back(), QStringLiteral("OK"));
}

// One MISSING line is written per missing folder, and at most 50 of them. The file count in the
// summary still counts every file.
TEST(LayoutParse, MissingDirectoryLinesStopAtFifty) {
  struct Case {
    int folders;  // missing folders, each with `filesEach` files
    int filesEach;
    bool tooMany;  // a MISSING line was left out
  } cases[] = {
      {60, 1, true},
      {51, 2, true},
      {50, 2, false},  // 100 files counted, every line shown
      {30, 2, false},  // 60 files counted in 30 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.folders << " folders of " << c.filesEach);
    std::vector<std::string> lines{"D,\\,0,0"};
    for (int i = 0; i < c.folders; ++i) {
      for (int f = 0; f < c.filesEach; ++f)
        lines.push_back("F,\\d" + std::to_string(i) + "\\f" + std::to_string(f) + ",1,0");
    }
    LayoutWorld w;
    EXPECT_FALSE(w.Load(Lines(lines)));
    const QStringList log = w.LogTexts();
    // Files in the same folder share a line, so 50 folders of two files give 50 lines and no
    // notice, while 51 give 50 lines and the notice.
    EXPECT_EQ(log.filter(QStringLiteral("MISSING> ")).size(), std::min(c.folders, 50));
    // The last line shown is for folder d49 when 50 or more are missing, or d29 for the 30-folder
    // case.
    EXPECT_TRUE(log.contains(QStringLiteral("MISSING> D,\\d%1,#,# FOR FILE \\d%1\\f0")
                                 .arg(std::min(c.folders, 50) - 1)));
    EXPECT_EQ(log.contains(QStringLiteral("Too many errors found, returning first 50.")),
              c.tooMany);
    // For example, 51 folders of 2 files report 102 files even though only 50 lines were written.
    EXPECT_TRUE(log.contains(QStringLiteral("%1 files with a missing directory definition.")
                                 .arg(c.folders * c.filesEach)));
  }
}

TEST(LayoutParse, SlashesAndLoneCarriageReturnsAreRead) {
  LayoutWorld w;
  // Lone CRs end lines and forward slashes are read as backslashes, so the stored line comes back
  // in backslash form.
  ASSERT_TRUE(w.Load("D,\\,0,0\rD,/m,0,0\rF,/m/a.bin,5,0\r"));
  EXPECT_EQ(w.layout.TotalCount(), 3);
  EXPECT_EQ(w.layout.GetLine(3), "F,\\m\\a.bin,5,0");
  // File lookups ignore letter case.
  EXPECT_TRUE(w.layout.FileExistsLayout("\\M\\A.BIN"));
}

TEST(LayoutParse, AFifoIsRefusedWithoutBlocking) {
  LayoutWorld w;
  const fs::path fifo = w.dir / "pipe.lyt";
  // A named pipe opened for reading would wait for a writer, so the load has to fail without
  // reading from it, or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(w.layout.LoadLayout(QPath(fifo)));
  EXPECT_EQ(w.layout.TotalCount(), 0);
}

TEST(LayoutParse, HeaderFactsTagsAndComments) {
  LayoutWorld w;
  // The header runs until the "#" line that holds only blanks; the "# AFTER" line after it is not
  // read as a tag.
  ASSERT_TRUE(
      w.Load(Lines({"# OPTIMIZER   : Someone", "# OPT-TYPE    : STATIC-DUMP",
                    "# DISC TITLE  : ", "# TITLE ID    : 4D530004", "# VIDEO MODE  : NTSC",
                    "# A-VERY-LONG-KEY : x: y ", "# free text   ", "#   ",
                    "# <<<<< LAYOUT BEGINS HERE >>>>>", "# AFTER : the header", "D,\\,0,0"}),
             "My Game.v2.lyt"));
  // Tag values lose the blanks around them, and the first " : " splits key from value, so "x: y"
  // keeps its own colon.
  EXPECT_EQ(w.layout.Tag("OPTIMIZER"), "Someone");
  EXPECT_EQ(w.layout.Tag("TITLE ID"), "4D530004");
  EXPECT_EQ(w.layout.Tag("A-VERY-LONG-KEY"), "x: y");
  EXPECT_EQ(w.layout.Tag("optimizer"), "") << "keys compare exactly";
  EXPECT_EQ(w.layout.Tag("AFTER"), "") << "the header ended at the line of \"#\" and blanks";
  // An empty DISC TITLE is filled from the file name minus its last extension, so "My Game.v2.lyt"
  // gives "My Game.v2".
  EXPECT_EQ(w.layout.Tag("DISC TITLE"), "My Game.v2") << "file name without the extension";
  // FileLayout keeps the header lines as written, trailing blanks included, joined with CR LF and
  // without a final line end.
  EXPECT_EQ(w.layout.FileLayout(),
            "# OPTIMIZER   : Someone\r\n# OPT-TYPE    : STATIC-DUMP\r\n# DISC TITLE  : \r\n"
            "# TITLE ID    : 4D530004\r\n# VIDEO MODE  : NTSC\r\n# A-VERY-LONG-KEY : x: y \r\n"
            "# free text   ");
  // In this case the comments are the header lines other than the OPTIMIZER, OPT-TYPE, DISC TITLE
  // and TITLE ID tags, with trailing blanks removed.
  EXPECT_EQ(w.layout.Comments(), "# VIDEO MODE  : NTSC\r\n# A-VERY-LONG-KEY : x: y\r\n# free text");
}

TEST(LayoutParse, EntriesSizesAndEncoding) {
  LayoutWorld w;
  // Windows-1252 bytes (0xE9 is e acute) and LF line ends are both accepted.
  ASSERT_TRUE(
      w.Load("D,\\,0,0\nD,\\caf\xE9,0,0\nF,\\caf\xE9\\big.bin,4294967295,0\n"
             "F,\\small.bin, 12x,7\n"));
  EXPECT_EQ(w.layout.TotalCount(), 4);
  EXPECT_EQ(w.layout.FolderCount(), 2);
  EXPECT_EQ(w.layout.FileCount(), 2);
  EXPECT_EQ(w.layout.TotalCountOriginal(), 4);
  // The disc size is the sum of the file sizes, 4,294,967,295 + 12, which would not fit in 32
  // bits.
  EXPECT_EQ(w.layout.DiscSize(), 4294967295LL + 12);
  EXPECT_EQ(w.layout.GetFile(2), QString::fromUtf8("\\café"));
  EXPECT_EQ(w.layout.GetLine(3), QString::fromUtf8("F,\\café\\big.bin,4294967295,0"));
  // " 12x" is read as the size 12; the stored line is rebuilt from the parsed values.
  EXPECT_EQ(w.layout.GetLine(4), "F,\\small.bin,12,0") << "sector 0, size read as a number";
  EXPECT_EQ(w.layout.GetFolderList(2), QString::fromUtf8("\\café"));
  EXPECT_EQ(w.layout.GetFileListLine(2), 4);
  EXPECT_EQ(w.layout.GetFileList(1), QString::fromUtf8("\\café\\big.bin"));
  // A line number past the last entry gives an empty string.
  EXPECT_EQ(w.layout.GetLine(5), "");
  EXPECT_EQ(w.layout.ParseError(), 0);
  EXPECT_TRUE(w.layout.LayoutIsSet());
  EXPECT_FALSE(w.layout.LayoutIsEdited());
}

}  // namespace
}  // namespace tolvar::testing
