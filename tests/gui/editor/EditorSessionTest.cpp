// SPDX-License-Identifier: MIT
// The layout editor's commands, modes, close check and Save over real
// layout files.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/DisplayText.h"
#include "gui/layout/LayoutFileIO.h"
#include "tests/gui/editor/EditorTestSupport.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Upper() is non-const, hence the const_cast. The result is the upper list's entry numbers in row
// order.
std::vector<qint32> Rows(const EditorSession& s) {
  return const_cast<EditorSession&>(s).Upper().Entries();
}

// An unchanged layout-mode session closes without any confirmation. Saving writes all ten entries
// in their original order, under CRLF header lines and the begin marker. The written file is
// reopened once, and the log shows the fixed five-line sequence.
TEST(EditorSession, LayoutModeSavedAtOnceWritesEveryEntryInOrderAndAsksNothingOnClose) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QString());
  EXPECT_EQ(s.WindowTitle(), QStringLiteral("Game.lyt - TolvarGUI Editor [LAYOUT MODE]"));
  EXPECT_EQ(s.Upper().Title(), QStringLiteral("Files To Include In Layout"));
  EXPECT_FALSE(s.IsChanged());
  EXPECT_TRUE(s.CloseRequest());
  EXPECT_TRUE(w.host.confirmations.empty());

  ASSERT_TRUE(s.Save());
  EXPECT_EQ(w.reopened, QStringList{w.Output()});
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()), w.LinesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::string bytes;
  QString error;
  ASSERT_TRUE(ReadLayoutBytes(w.Output(), bytes, &error));
  const QString text = FromLayoutBytes(bytes);
  // The header is checked by line prefix and content, not as a whole, so the optimizer line's
  // value is left open.
  EXPECT_TRUE(text.startsWith(QStringLiteral("# OPTIMIZER   : ")));
  EXPECT_TRUE(text.contains(QStringLiteral("# OPT-TYPE    : USER-OPT\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("# OPT-TYPE-EX : User optimized\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("# VIDEO MODE  : NTSC\r\n")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("#\r\n# <<<<< LAYOUT BEGINS HERE >>>>>\r\n#\r\nD,\\,0,0")));
  EXPECT_EQ(w.LogFrom(QStringLiteral("Saving Layout...")),
            (QStringList{QStringLiteral("Saving Layout..."), LogPathName(w.layout.Filename()),
                         QStringLiteral("Applying User Optimization, LAYOUT EDITOR Mode"),
                         LogPathName(w.Output()), QStringLiteral("Done")}));
}

// Row 1 is moved to the top and its new row 0 is returned. The session then counts as changed, and
// Yes at confirmation 3 writes entry 2 ahead of entry 1.
TEST(EditorSession, ExecutableMovedToTheTopCountsAsChangedAndIsWrittenFirst) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QString());
  EXPECT_EQ(s.MoveFirst({1}), std::vector<int>{0});
  EXPECT_TRUE(s.IsChanged());
  w.host.answers = {true};  // confirmation 3: Yes saves
  EXPECT_TRUE(s.CloseRequest());
  ASSERT_EQ(w.host.confirmations.size(), 1u);
  EXPECT_EQ(w.host.confirmations[0].first, 3);
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()), w.LinesOf({2, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// rows are entry numbers handed to the script editor. expected is the written entry order, which
// LinesOf turns into the matching layout lines.
struct ScriptCase {
  const char* name;
  int mode;
  std::vector<qint32> rows;
  int entries;  // layout size: the first n entries of the ten
  std::vector<qint32> expected;
};

class ScriptModes : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptModes, WriteTheRowsInTheModesOrder) {
  const ScriptCase& c = GetParam();
  EditorWorld w;
  const std::vector<std::string> all = {"D,\\,0,0",
                                        "F,\\default.xbe,100,0",
                                        "D,\\media,0,0",
                                        "F,\\media\\a.bik,10,0",
                                        "F,\\media\\b.bik,20,0",
                                        "F,\\media\\c.bik,30,0",
                                        "F,\\media\\d.bik,40,0",
                                        "F,\\media\\e.bik,50,0",
                                        "D,\\media\\sub,0,0",
                                        "F,\\media\\sub\\x.bin,5,0"};
  // The layout holds only the first `entries` lines of the ten, so cases can test shorter layouts.
  EditorSession& s = w.Open(Lines(std::vector<std::string>(all.begin(), all.begin() + c.entries)));
  // "|" in the comment text becomes a CRLF line break. A loaded script counts as changed at once,
  // so Save writes it.
  s.LoadScriptEditor(c.rows, QString(), c.mode, QStringLiteral("line one|line two"));
  EXPECT_EQ(s.Comments(), QStringLiteral("line one\r\nline two"));
  EXPECT_TRUE(s.IsChanged());
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()), w.LinesOf(c.expected));
}

// MoveFirst 5,2 writes 5 and 2 first, then the rest in their original order without them. With
// only seven entries, the tail stops at 7. The Remove case leaves entries 1 and 4 out of the
// written file.
INSTANTIATE_TEST_SUITE_P(
    Editor, ScriptModes,
    ::testing::Values(
        ScriptCase{
            "MoveFirst52of10", kEditorMoveFirst, {5, 2}, 10, {5, 2, 1, 3, 4, 6, 7, 8, 9, 10}},
        ScriptCase{"MoveFirst52of7", kEditorMoveFirst, {5, 2}, 7, {5, 2, 1, 3, 4, 6, 7}},
        ScriptCase{"Remove14of7", kEditorRemove, {1, 4}, 7, {2, 3, 5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// The switch to Remove drops 1 and 2 from the list. Folder 9 (\media\sub) then brings its file 10
// after 4. Saving writes the layout without 4, 9 and 10.
TEST(EditorSession, SwitchToRemoveTakesTheFolderContentsAndProtectsRootAndExecutable) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadScriptEditor({1, 9, 2, 4}, QString(), kEditorMoveFirst, QString());
  EXPECT_TRUE(s.CanReload());
  s.SwitchMode();
  EXPECT_EQ(s.Mode(), kEditorRemove);
  EXPECT_FALSE(s.CanReload());
  EXPECT_FALSE(s.LowerAvailable());
  EXPECT_EQ(s.WindowTitle(), QStringLiteral("Game.lyt - TolvarGUI Editor [REMOVE MODE]"));
  EXPECT_EQ(s.Upper().Title(), QStringLiteral("Files To Be Removed"));
  // The remaining order is 9, 4, then 10: the folder's contents are added after the given rows.
  EXPECT_EQ(Rows(s), (std::vector<qint32>{9, 4, 10}));
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()), w.LinesOf({1, 2, 3, 5, 6, 7, 8}));

  s.SwitchMode();
  EXPECT_EQ(s.Mode(), kEditorMoveFirst);
  EXPECT_EQ(s.WindowTitle(), QStringLiteral("Game.lyt - TolvarGUI Editor [MOVE FIRST MODE]"));
}

TEST(EditorSession, RemoveModeDeletingAFileAlsoTakesOffItsListedFolders) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadScriptEditor({3, 9, 10, 6}, QString(), kEditorRemove, QString());
  s.Delete({2});  // \media\sub\x.bin: \media\sub and \media stay on the disc
  // Deleting row 2 (entry 10) also takes off entries 3 and 9, the listed folders above it, leaving
  // only 6.
  EXPECT_EQ(Rows(s), std::vector<qint32>{6});
}

// Deleting rows 0–2 removes only \a (entry 3) and what lies below it: 4, 5 and 6. Root and
// executable stay. \A\z (7) differs in letter case and \ab (8) only shares a prefix, so both stay.
TEST(EditorSession, LayoutModeDeletionKeepsRootAndExecutableAndTakesFolderContents) {
  EditorWorld w;
  EditorSession& s =
      w.Open(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\a,0,0", "F,\\a\\x,1,0", "D,\\a\\b,0,0",
                    "F,\\a\\b\\y,1,0", "F,\\A\\z,1,0", "D,\\ab,0,0"}));
  s.LoadLayoutEditor(QString());
  s.Delete({0, 1, 2});
  // Letter case counts for the contents; \ab is no child of \a.
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2, 7, 8}));
  // DeleteAll still leaves root and executable.
  s.DeleteAll();
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2}));
}

// With \media deleted, lower rows 9 and 4 (entries 10 and 5) are copied. Pasting at row 1 places
// folder 3 before 5, and folder 9 before 10. That fills rows 1–4 ahead of entry 2 and clears the
// lower list's marks.
TEST(EditorSession, PastingFromTheLowerListBringsMissingFoldersFirst) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QString());
  s.Delete({2});  // \media and everything below it
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2}));
  s.FillLower();
  s.Copy({9, 4}, false);  // \media\sub\x.bin, \media\b.bik: pasted in list order
  EXPECT_TRUE(s.Lower().IsMarked(10));
  const std::vector<int> placed = s.Paste(1);
  EXPECT_FALSE(s.Lower().HasMarks());
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 3, 5, 9, 10, 2}));
  EXPECT_EQ(placed, (std::vector<int>{1, 2, 3, 4}));
}

TEST(EditorSession, NestedMissingFoldersArriveFromTheTopDown) {
  // Entries: 3 \media, 9 \media\sub, 10 \media\sub\x.bin.
  struct Case {
    const char* what;
    std::vector<qint32> given;
    std::vector<qint32> rows;
  };
  // Whatever order the entries are given in, missing parents are added above their contents. So
  // entry 10 alone still brings 3 and then 9, and 9 before 3 comes out as 3, 9.
  const Case cases[] = {
      {"a file below two missing folders", {10}, {1, 3, 9, 10, 2}},
      {"the inner folder given before the outer", {9, 3}, {1, 3, 9, 2}},
      {"file, inner and outer folder, deepest first", {10, 9, 3}, {1, 3, 9, 10, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorWorld w;
    EditorSession& s = w.Open();
    s.LoadLayoutEditor(QString());
    s.Delete({2});  // \media and everything below it
    ASSERT_EQ(Rows(s), (std::vector<qint32>{1, 2}));
    s.InsertEntries(c.given, 1);
    EXPECT_EQ(Rows(s), c.rows);
  }
  // The same through Copy and Paste from the lower list.
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QString());
  s.Delete({2});
  s.FillLower();
  s.Copy({9}, false);  // \media\sub\x.bin
  // Pasting the single file fills three rows: folder 3, folder 9, then file 10.
  EXPECT_EQ(s.Paste(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 3, 9, 10, 2}));
}

// Two cuts, the second added to the first, mark entries 8 and 4. Pasting at row 2 inserts them in
// cut order before entry 3, and removes them from their old rows.
TEST(EditorSession, CutAndPasteMovesRowsKeepingTheirOrder) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QString());
  s.Cut({7}, false);
  s.Cut({3}, true);
  EXPECT_TRUE(s.Upper().IsMarked(8));
  EXPECT_TRUE(s.Upper().IsMarked(4));
  s.Paste(2);
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2, 8, 4, 3, 5, 6, 7, 9, 10}));
  // Row 3 now holds entry 4 (\media\a.bik), and its folder \media (entry 3) is at row 4.
  EXPECT_EQ(s.FindParent(s.Upper(), 3), 4);
  EXPECT_EQ(s.MoveRows({9, 8}, 0), (std::vector<int>{0, 1}));
  EXPECT_EQ(Rows(s)[0], 9);
}

// A file whose folder matches the previous file's folder, ignoring letter case, shows only its
// name. The name is padded by the folder prefix's length: 1 space under "\", 7 under "\media\". A
// folder row between them keeps the padding. A folder row shows " " in the size column.
TEST(EditorSession, FiveFilesOfAFolderAlignUnderTheFirst) {
  EditorWorld w;
  EditorSession& s =
      w.Open(Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "F,\\b.xbe,1,0", "D,\\media,0,0",
                    "F,\\media\\a.bik,1,0", "F,\\media\\b.bik,1,0", "F,\\media\\c.bik,1,0",
                    "D,\\media\\sub,0,0", "F,\\media\\d.bik,1,0", "F,\\MEDIA\\e.bik,1,0"}));
  s.LoadLayoutEditor(QString());
  QStringList texts;
  for (int r = 0; r < s.Upper().rowCount(); ++r)
    texts << s.Upper().DisplayText(r);
  EXPECT_EQ(texts, (QStringList{"\\", "\\default.xbe", " b.xbe", "\\media", "\\media\\a.bik",
                                "       b.bik", "       c.bik", "\\media\\sub", "       d.bik",
                                "       e.bik"}));
  EXPECT_EQ(s.Upper().data(s.Upper().index(3, EntryListModel::kSizeColumn)).toString(),
            QStringLiteral(" "));
}

// Dropping a file from the game folder adds its missing folder \extra (entry 11) and the file
// (entry 12), and logs both. The path outside the game folder adds nothing. The two new rows land
// at rows 2–3 and are written there.
TEST(EditorSession, FileDroppedFromTheGameFolderIsAddedLoggedAndWrittenWhereDropped) {
  EditorWorld w;
  const fs::path game = w.dir / "game";
  WriteText(game / "default.xbe", "x");
  WriteText(game / "extra" / "new.bin", "abc");
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QPath(game));
  const std::vector<int> placed =
      s.DropHostPaths({QPath(game / "extra" / "new.bin"), QStringLiteral("/elsewhere/x")}, 2);
  EXPECT_TRUE(s.FilesAdded());
  EXPECT_EQ(placed, (std::vector<int>{2, 3}));
  EXPECT_TRUE(w.Logged(QStringLiteral("ADDED> D,\\extra,0,0")));
  EXPECT_TRUE(w.Logged(QStringLiteral("ADDED> F,\\extra\\new.bin,3,0")));
  EXPECT_EQ(w.layout.TotalCount(), 12);
  EXPECT_TRUE(s.Tree().FolderIndex(QStringLiteral("\\extra")).isValid());
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()),
            w.LinesOf({1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(EditorSession, AFileDroppedBelowTheLastRowIsAChangeTheCloseAsksAbout) {
  EditorWorld w;
  const fs::path game = w.dir / "game";
  WriteText(game / "new.bin", "abcd");
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QPath(game));
  // A drop row of -1 appends after the last row. The new entry is 11, size 4 from the four bytes
  // written.
  EXPECT_EQ(s.DropHostPaths({QPath(game / "new.bin")}, -1), std::vector<int>{10});
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(s.IsChanged());

  w.host.answers = {true};  // confirmation 3: Yes saves it where it was dropped
  EXPECT_TRUE(s.CloseRequest());
  ASSERT_EQ(w.host.confirmations.size(), 1u);
  EXPECT_EQ(w.host.confirmations[0].first, 3);
  EXPECT_EQ(EditorWorld::EntryLines(w.Output()).constLast(), QStringLiteral("F,\\new.bin,4,0"));
}

// Dropped entries count in the layout's total until saved. Yes at confirmation 2 on Reload drops
// them. No keeps them, and Closed drops them anyway.
TEST(EditorSession, EntriesAddedButNotSavedAreDroppedOnCloseAndOnReload) {
  EditorWorld w;
  const fs::path game = w.dir / "game";
  WriteText(game / "new.bin", "abcd");
  EditorSession& s = w.Open();
  s.LoadLayoutEditor(QPath(game));
  // Dropping the base folder adds its tree. Only new.bin is new, so the total rises by one, from
  // 10 to 11.
  s.DropHostPaths({QPath(game)}, -1);  // the base folder itself: its tree
  EXPECT_EQ(w.layout.TotalCount(), 11);
  w.host.answers = {true};  // confirmation 2
  EXPECT_TRUE(s.Reload());
  EXPECT_EQ(w.host.confirmations.back().first, 2);
  EXPECT_EQ(w.layout.TotalCount(), 10);
  EXPECT_FALSE(s.IsChanged());

  s.DropHostPaths({QPath(game / "new.bin")}, 0);
  EXPECT_FALSE(s.Reload());  // No keeps the rows
  EXPECT_EQ(w.layout.TotalCount(), 11);
  s.Closed();
  EXPECT_EQ(w.layout.TotalCount(), 10);
}

// A folder named like the output file makes the write fail. Error 11 is shown and logged, nothing
// is reopened, and the rows and the changed state stay as before Save.
TEST(EditorSession, AWriteFailureReportsError11AndLosesNothing) {
  EditorWorld w;
  EditorSession& s = w.Open();
  fs::create_directories(w.dir / "Game OPT.lyt");  // a folder where the file should go
  s.LoadLayoutEditor(QString());
  s.MoveFirst({4});
  const std::vector<qint32> before = Rows(s);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(w.host.shownErrors, std::vector<int>{11});
  EXPECT_TRUE(w.Logged(QStringLiteral("[ERR_OPTFAILED] Fatal error during optimization")));
  EXPECT_TRUE(w.reopened.isEmpty());
  EXPECT_EQ(Rows(s), before);
  EXPECT_TRUE(s.IsChanged());
}

// With an empty upper list, Save returns false before writing or logging anything.
TEST(EditorSession, EmptyUpperListSavesNothing) {
  EditorWorld w;
  EditorSession& s = w.Open();
  s.LoadScriptEditor({}, QString(), kEditorMoveFirst, QString());
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(fs::exists(w.dir / "Game OPT.lyt"));
  EXPECT_FALSE(w.Logged(QStringLiteral("Saving Layout...")));
}

// The tree lists folders sorted by name, then files, under a root named after the layout. For
// \alpha (4), the file (5), subfolder (6) and its file (7) are picked per insert choice. In Remove
// mode, root and executable (matched ignoring case) cannot be dropped, and one choice is hidden.
TEST(EditorSession, TreeListsFoldersSortedAndOffersTheInsertChoices) {
  EditorWorld w;
  EditorSession& s = w.Open(
      Lines({"D,\\,0,0", "F,\\default.xbe,1,0", "D,\\zeta,0,0", "D,\\alpha,0,0", "F,\\alpha\\1,1,0",
             "D,\\alpha\\deep,0,0", "F,\\alpha\\deep\\2,1,0", "F,\\zeta\\3,1,0"}));
  s.LoadLayoutEditor(QString());
  LayoutTreeModel& t = s.Tree();
  const QModelIndex root = t.RootIndex();
  EXPECT_EQ(t.data(root).toString(), QStringLiteral("Game"));
  ASSERT_EQ(t.rowCount(root), 3);
  EXPECT_EQ(t.data(t.index(0, 0, root)).toString(), QStringLiteral("alpha"));
  EXPECT_EQ(t.data(t.index(1, 0, root)).toString(), QStringLiteral("zeta"));
  EXPECT_EQ(t.data(t.index(2, 0, root)).toString(), QStringLiteral("default.xbe"));

  const QString alpha = QStringLiteral("\\alpha");
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kFolder), std::vector<qint32>{4});
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kFolderAndFiles), (std::vector<qint32>{4, 5}));
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kFolderFilesAndFolders),
            (std::vector<qint32>{4, 5, 6}));
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kFolderAndAll), (std::vector<qint32>{4, 5, 6, 7}));
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kFilesOnly), std::vector<qint32>{5});
  EXPECT_EQ(s.TreeEntries(alpha, TreeInsert::kAllFilesOnly), (std::vector<qint32>{5, 7}));
  EXPECT_TRUE(s.TreeChoiceVisible(TreeInsert::kFolder));

  s.LoadScriptEditor({}, QString(), kEditorRemove, QString());
  EXPECT_FALSE(s.TreeDropAllowed(QStringLiteral("\\")));
  EXPECT_FALSE(s.TreeDropAllowed(QStringLiteral("\\DEFAULT.XBE")));
  EXPECT_TRUE(s.TreeDropAllowed(alpha));
  EXPECT_FALSE(s.TreeChoiceVisible(TreeInsert::kFolderFilesAndFolders));
  EXPECT_TRUE(s.TreeChoiceVisible(TreeInsert::kFolderAndAll));
  // Removing everything below the root still leaves root and executable.
  s.InsertEntries(s.TreeEntries(QStringLiteral("\\"), TreeInsert::kAllFilesOnly), -1);
  // Entry 2, the executable, is among root's files but is kept out of the Remove list.
  EXPECT_EQ(Rows(s), (std::vector<qint32>{5, 7, 8}));
}

// The viewer puts entries 1–3 above and 4–5 in the lower "Layer 1 Files" list. Delete and
// MoveFirst change nothing, Save refuses, and upper rows cannot be dragged.
TEST(EditorSession, ViewerShowsTheTwoLayersReadOnly) {
  EditorWorld w;
  EditorSession& s = w.Open(Lines({"D,\\,0,100", "F,\\default.xbe,1,200", "D,\\a,0,300",
                                   "F,\\a\\x,1,1715632", "F,\\a\\y,1,1715700"}));
  s.LoadLayoutViewer();
  EXPECT_EQ(s.WindowTitle(), QStringLiteral("Game.lyt - TolvarGUI Layout Viewer"));
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2, 3}));
  EXPECT_EQ(s.Lower().Entries(), (std::vector<qint32>{4, 5}));
  EXPECT_EQ(s.Lower().Title(), QStringLiteral("Layer 1 Files"));
  s.Delete({0});
  s.MoveFirst({2});
  EXPECT_EQ(Rows(s), (std::vector<qint32>{1, 2, 3}));
  EXPECT_FALSE(s.IsChanged());
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Upper().flags(s.Upper().index(0, 0)) & Qt::ItemIsDragEnabled);
}

}  // namespace
}  // namespace tolvar::testing
