// SPDX-License-Identifier: MIT
// The layout dump of a game folder and the two verifications between a
// layout and a game folder, on this computer and on the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "gui/layout/LayoutDump.h"
#include "gui/layout/LayoutVerifier.h"
#include "layoutfile/Lines.h"
#include "tests/gui/layout/LayoutTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Computed once from the fixture's own executable bytes, so the expected default.xbe lines follow
// whatever size the fixture writes rather than a fixed number.
const std::string kXbeSize = std::to_string(fixture::MakeXbeBytes({}).size());

// The entry lines of a layout file on disk.
QStringList EntryLines(const fs::path& file) {
  QStringList lines;
  const std::string bytes = ReadAll(file);
  // Every header line, including the bare "#" lines and the "LAYOUT BEGINS HERE" marker, starts
  // with '#', so skipping them leaves only the D and F entries for comparison.
  for (std::string_view line : layoutfile::SplitLines(bytes)) {
    if (!line.starts_with('#'))
      lines << FromLayoutBytes(line);
  }
  return lines;
}

// Each test gets its own LayoutWorld and a RecordingEditor that only records what verification
// hands it, so no state carries between tests.
class GameFolderLayout : public ::testing::Test {
 protected:
  // The tree holds only the listed files, yet the expected listings also contain default.xbe, so
  // the fixture adds it. Call this before anything that needs a local game folder, since it also
  // points the world's game folder at the new tree.
  void MakeGame(const std::vector<fixture::FileSpec>& files) {
    fixture::Tree tree;
    tree.files = files;
    fixture::MakeGameFolder(game(), {}, tree);
    w.gameFolder.SetLocal(game());
  }
  // The last folder name, with its space, becomes the dialog's default name "Demo Game CUSTOM.lyt"
  // in the first dump test.
  fs::path game() const { return w.dir / "games/Demo Game"; }
  LayoutWorld w;
  RecordingEditor editor;
};

TEST_F(GameFolderLayout, DumpOfTheExampleFolder) {
  MakeGame({{"media/a.bik", 5}});
  w.settings->SetOptimizer("Tester");
  w.settings->SetPreviousLayoutFolder(QPath(w.dir / "old"));
  const QString target = QPath(w.dir / "layouts/Demo.lyt");
  fs::create_directories(w.dir / "layouts");
  // host.files is the queue of answers the save dialog gives; pushing the target makes the dialog
  // return it, and an empty queue reads as a cancel.
  w.host.files.push_back(target);

  EXPECT_EQ(BuildLayoutFromGameFolder(w.Context()), target);

  ASSERT_EQ(w.host.dialogs.size(), 1u);
  const DialogCall& d = w.host.dialogs[0];
  EXPECT_EQ(d.title, "Save Layout File As");
  EXPECT_EQ(d.filter, "Layout Files (*.lyt)|*.lyt|All files (*.*)|*.*");
  EXPECT_EQ(d.defaultName, "Demo Game CUSTOM.lyt");
  EXPECT_EQ(d.defaultExtension, "lyt");
  // The dialog opens in the remembered folder, and after saving, the setting moves to the folder
  // the file went to.
  EXPECT_EQ(d.initialFolder, QPath(w.dir / "old"));
  EXPECT_EQ(w.settings->PreviousLayoutFolder(), QPath(w.dir / "layouts"));

  // The dump has CRLF line endings, sizes for files, 0 for folders and sector 0 everywhere, since
  // a folder has no disc positions.
  EXPECT_EQ(ReadAll(w.dir / "layouts/Demo.lyt"),
            "# OPTIMIZER   : Tester\r\n"
            "# OPT-TYPE    : STATIC-DUMP\r\n"
            "# OPT-TYPE-EX : Game folder dump, ascending order\r\n"
            "# CREATED BY  : TolvarGUI v1.2.0\r\n"
            "# DISC TITLE  : Tolvar Demo\r\n"
            "# TITLE ID    : 4D530004\r\n"
            "# VIDEO MODE  : \r\n"
            "# PUBLISHER   : \r\n"
            "# SOURCE DISC : Backup\r\n"
            "# EXTRA INFO  : \r\n"
            "#\r\n"
            "# <<<<< LAYOUT BEGINS HERE >>>>>\r\n"
            "#\r\n"
            "D,\\,0,0\r\n"
            "F,\\default.xbe," +
                kXbeSize +
                ",0\r\n"
                "D,\\media,0,0\r\n"
                "F,\\media\\a.bik,5,0\r\n");
  EXPECT_TRUE(w.Logged("Building Game Folder Layout..."));
  EXPECT_EQ(w.LogFrom("DONE"),
            (QStringList{"DONE", "", "Note:", "The files and folders in the layout that was",
                         "just built are in alphabetical order, it is",
                         "by no means an 'Optimized' layout. This tool",
                         "is provided as a starting point for manual",
                         "optimization when the original layout is not",
                         "available, for example home-brew games."}));
  // The written dump loads back as an ordinary layout.
  EXPECT_TRUE(w.layout.LoadLayout(target));
}

TEST_F(GameFolderLayout, DumpListsFilesFirstByNameAndSkipsDotFolders) {
  MakeGame({{"b.bin", 1},
            {"A.bin", 2},
            {"zeta/x", 3},
            {"Alpha/y", 4},
            {"Alpha/sub/z", 5},
            {".git/config", 6},
            {".profile", 7}});
  w.host.files.push_back(QPath(w.dir / "d.lyt"));
  ASSERT_FALSE(BuildLayoutFromGameFolder(w.Context()).isEmpty());
  // Order traced: the root, then its files by name, ".profile", "A.bin", "b.bin", "default.xbe",
  // then each subfolder depth-first (Alpha, its file, Alpha\sub and its file, then zeta). The dot
  // folder .git is skipped while the dot file .profile stays.
  EXPECT_EQ(EntryLines(w.dir / "d.lyt"),
            (QStringList{"D,\\,0,0", "F,\\.profile,7,0", "F,\\A.bin,2,0", "F,\\b.bin,1,0",
                         "F,\\default.xbe," + Q(kXbeSize) + ",0", "D,\\Alpha,0,0",
                         "F,\\Alpha\\y,4,0", "D,\\Alpha\\sub,0,0", "F,\\Alpha\\sub\\z,5,0",
                         "D,\\zeta,0,0", "F,\\zeta\\x,3,0"}));
}

TEST_F(GameFolderLayout, DumpOfAConsoleListing) {
  // The game folder here is a listing of type, path and size instead of a disk tree; the listing
  // has no root entry, yet the dump starts with one.
  w.gameFolder.SetConsole(
      "F:\\Games\\Halo",
      {{"F", "\\default.xbe", 1000}, {"D", "\\media", 0}, {"F", "\\media\\a.bik", 5}});
  w.host.files.push_back(QPath(w.dir / "h.lyt"));
  ASSERT_FALSE(BuildLayoutFromGameFolder(w.Context()).isEmpty());
  // The default name takes the last component of the console path.
  EXPECT_EQ(w.host.dialogs[0].defaultName, "Halo CUSTOM.lyt");
  EXPECT_EQ(EntryLines(w.dir / "h.lyt"), (QStringList{"D,\\,0,0", "F,\\default.xbe,1000,0",
                                                      "D,\\media,0,0", "F,\\media\\a.bik,5,0"}));
}

TEST_F(GameFolderLayout, DumpRefusals) {
  // No game folder, no default.xbe, a cancelled dialog, a name no layout
  // can hold: nothing is written in any of them.
  w.host.files.push_back(QPath(w.dir / "x.lyt"));
  // Nothing has set a game folder yet, so this refusal comes first; only the first CRLF-separated
  // line of the error text is checked.
  EXPECT_TRUE(BuildLayoutFromGameFolder(w.Context()).isEmpty());
  EXPECT_TRUE(w.Logged(ErrorText(4).split("\r\n").front()));

  // The folder exists but holds no default.xbe, and the refusal comes before any save dialog
  // opens.
  fs::create_directories(game());
  w.gameFolder.SetLocal(game());
  EXPECT_TRUE(BuildLayoutFromGameFolder(w.Context()).isEmpty());
  EXPECT_TRUE(w.Logged(ErrorText(3)));
  EXPECT_TRUE(w.Logged(QString::fromUtf8("…/default.xbe was not found in the game folder.")));
  EXPECT_TRUE(w.host.dialogs.empty());

  MakeGame({{"\xE6\x97\xA5.bin", 1}});  // a CJK name
  // With the folder now valid, an empty answer queue makes the dialog a cancel.
  w.host.files.clear();
  EXPECT_TRUE(BuildLayoutFromGameFolder(w.Context()).isEmpty()) << "cancelled";
  w.host.files.push_back(QPath(w.dir / "x.lyt"));
  // A path is given this time, but the non-representable name is refused with error 14, the
  // offending entry is logged, and no file is created at all.
  EXPECT_TRUE(BuildLayoutFromGameFolder(w.Context()).isEmpty());
  EXPECT_TRUE(w.Logged(ErrorText(14)));
  EXPECT_TRUE(w.Logged(QString::fromUtf8("\\日.bin")));
  EXPECT_FALSE(fs::exists(w.dir / "x.lyt"));
}

// A layout of the example folder plus `missing` files the folder lacks.
std::string LayoutWithMissing(int missing) {
  // Entries 1 to 4 exist in the example folder; the missing ones follow as entries 5 onward, so 60
  // missing gives 64 entries. default.xbe has size 1 here, and verification still matches it,
  // since sizes are not compared.
  std::vector<std::string> lines{"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0",
                                 "F,\\media\\a.bik,5,0"};
  for (int i = 1; i <= missing; ++i)
    lines.push_back("F,\\media\\gone" + std::to_string(i) + ".bik,7,0");
  return Lines(lines);
}

TEST_F(GameFolderLayout, MissingEntriesAreListedUpToFiftyAndHandedToTheEditor) {
  MakeGame({{"media/a.bik", 5}});
  ASSERT_TRUE(w.Load(LayoutWithMissing(60)));
  // Clearing the log leaves only what the verification itself writes.
  w.log.ClearComments();
  // The one answer given to the confirmation question.
  w.host.answers = {true};

  EXPECT_FALSE(VerifyLayout(w.Context(), editor, true));

  const QStringList log = w.LogTexts();
  const QStringList shown = log.filter(QStringLiteral("MISSING> "));
  // Only the first 50 are printed, but the summary and the editor hand-off both use all 60.
  ASSERT_EQ(shown.size(), 50);
  EXPECT_EQ(shown.front(), "MISSING> F,\\media\\gone1.bik,7,0");
  EXPECT_EQ(shown.back(), "MISSING> F,\\media\\gone50.bik,7,0");
  QStringList tail = log.mid(log.indexOf(shown.back()) + 1);
  tail.removeAll(QString());
  EXPECT_EQ(tail, (QStringList{"Too many errors found, returning first 50.",
                               "ERRORS DETECTED: 60 Missing Files\\Folders",
                               "The files listed was specified in the layout file",
                               "but was not found in your game folder.",
                               "Ironloom will not build the ISO until the", "errors are fixed."}));
  ASSERT_EQ(w.host.confirmations.size(), 1u);
  // The confirmation carries message 8 with the missing count as its text.
  EXPECT_EQ(w.host.confirmations[0], std::make_pair(8, QStringLiteral("60")));
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].mode, kEditorRemove);
  EXPECT_EQ(editor.calls[0].list.size(), 60u);
  // The editor receives entry indices, starting at 5, the first missing entry, in remove mode.
  EXPECT_EQ(editor.calls[0].list.front(), 5);
  EXPECT_EQ(editor.calls[0].message, "");
  // Progress steps once per layout entry (4 present plus 60 missing) and is cleared once at the
  // end.
  EXPECT_EQ(w.host.progressTotal, 64);
  EXPECT_EQ(w.host.progressSteps, 64);
  EXPECT_EQ(w.host.progressCleared, 1);

  // Answering No hands nothing over; the image build asks nothing at all.
  w.host.answers = {false};
  // With No, the question is still asked but the editor gets nothing; with the last argument
  // false, nothing is asked, so the confirmation count stays at 2.
  EXPECT_FALSE(VerifyLayout(w.Context(), editor, true));
  EXPECT_FALSE(VerifyLayout(w.Context(), editor, false));
  EXPECT_EQ(w.host.confirmations.size(), 2u);
  EXPECT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(w.LogTexts().back(), "the 'Optimize and Verify' menu.");
  EXPECT_TRUE(w.Logged("Remove missing files from layout:"));
}

TEST_F(GameFolderLayout, LayoutVerificationResolvesLetterCaseAndKind) {
  MakeGame({{"Media/A.BIK", 5}, {"data", 1}});
  // Letter case resolves like Windows; a file where the layout says
  // directory (and the other way round) is missing; ".." never leaves the
  // folder.
  ASSERT_TRUE(
      w.Load(Lines({"D,\\,0,0", "F,\\DEFAULT.XBE,1,0", "D,\\media,0,0", "F,\\media\\a.bik,5,0",
                    "D,\\data,0,0", "F,\\Media,0,0", "D,\\..,0,0"})));
  // \data is a file on disk though the layout says directory, \Media is a directory though the
  // layout says file, and \.. never resolves; DEFAULT.XBE and media\a.bik match despite their
  // letter case.
  EXPECT_FALSE(VerifyLayout(w.Context(), editor, false));
  EXPECT_EQ(
      w.LogTexts().filter("MISSING> "),
      (QStringList{"MISSING> D,\\data,0,0", "MISSING> F,\\Media,0,0", "MISSING> D,\\..,0,0"}));

  // The same folder with every entry present, \data now as a file.
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\DEFAULT.XBE,1,0", "D,\\media,0,0",
                            "F,\\media\\a.bik,5,0", "F,\\data,1,0"})));
  w.log.ClearComments();
  // With nothing missing, the result is true, the log ends with "OK", and no question is asked
  // even when asking is allowed.
  EXPECT_TRUE(VerifyLayout(w.Context(), editor, true));
  EXPECT_EQ(w.LogTexts().back(), "OK");
  EXPECT_TRUE(w.host.confirmations.empty());
}

TEST_F(GameFolderLayout, ConsoleLayoutVerificationUsesTheListing) {
  w.gameFolder.SetConsole(
      "F:\\Games\\Halo",
      {{"F", "\\default.xbe", 1}, {"D", "\\Media", 0}, {"F", "\\Media\\A.bik", 5}});
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0",
                            "F,\\media\\a.bik,5,0", "F,\\media\\b.bik,5,0"})));
  // Matching against the listing ignores case, so only b.bik, absent from the listing, is missing.
  EXPECT_FALSE(VerifyLayout(w.Context(), editor, false));
  EXPECT_EQ(w.LogTexts().filter("MISSING> "), QStringList{"MISSING> F,\\media\\b.bik,5,0"});
}

TEST_F(GameFolderLayout, FolderVerificationMatchesExactlyOnThisComputer) {
  // This runs the other way: entries in the folder but absent from the layout. On this computer,
  // case must match exactly, so Media and its file count as excluded though the layout has media;
  // .svn is skipped like other dot folders.
  MakeGame({{"Media/a.bik", 5}, {"media2/x", 1}, {".svn/entries", 1}, {"extra.bin", 3}});
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0",
                            "F,\\media\\a.bik,5,0", "D,\\media2,0,0", "F,\\media2\\x,1,0"})));
  w.log.ClearComments();
  EXPECT_FALSE(VerifyGameFolder(w.Context()));
  QStringList log = w.LogTexts();
  log.removeAll(QString());
  // Excluded entries appear files first, as in a dump, without size or sector fields, and the
  // warning counts all three.
  EXPECT_EQ(
      log,
      (QStringList{"Verifying Game Files Exists...", "MISSING> F,\\extra.bin", "MISSING> D,\\Media",
                   "MISSING> F,\\Media\\a.bik", "WARNING: 3 Excluded Files\\Folders Detected",
                   "One or more files exists in the game folder that",
                   "were excluded from the layout file. Be sure that",
                   "you DO NOT want to include these files in your",
                   "final ISO. View the layout file for clues about", "their exclusions."}));
}

TEST_F(GameFolderLayout, FolderVerificationIgnoresCaseOnTheConsole) {
  w.gameFolder.SetConsole("F:\\Games\\Halo", {{"F", "\\DEFAULT.XBE", 1},
                                              {"D", "\\Media", 0},
                                              {"F", "\\Media\\a.bik", 5},
                                              {"F", "\\Media\\extra", 5}});
  ASSERT_TRUE(
      w.Load(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0", "F,\\media\\a.bik,5,0"})));
  // On the console, case is ignored, so \DEFAULT.XBE and \Media match their lower-case layout
  // entries, leaving only extra.
  EXPECT_FALSE(VerifyGameFolder(w.Context()));
  EXPECT_EQ(w.LogTexts().filter("MISSING> "), QStringList{"MISSING> F,\\Media\\extra"});

  // Adding the entry in a different case is enough for the check to pass.
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0",
                            "F,\\media\\a.bik,5,0", "F,\\media\\EXTRA,5,0"})));
  EXPECT_TRUE(VerifyGameFolder(w.Context()));
}

TEST_F(GameFolderLayout, BothVerificationsNeedALayoutAndAGameFolder) {
  // With no layout loaded, verifying the layout fails with error 6 before anything else.
  EXPECT_FALSE(VerifyLayout(w.Context(), editor, true));
  EXPECT_TRUE(w.Logged(ErrorText(6).split("\r\n").front()));
  w.Load(LayoutWithMissing(0));
  w.log.ClearComments();
  // With a layout but no game folder, the log holds exactly the lines of error 4, and the editor
  // is never called.
  EXPECT_FALSE(VerifyGameFolder(w.Context()));
  EXPECT_EQ(w.LogTexts(), ErrorText(4).split("\r\n"));
  EXPECT_TRUE(editor.calls.empty());
}

}  // namespace
}  // namespace tolvar::testing
