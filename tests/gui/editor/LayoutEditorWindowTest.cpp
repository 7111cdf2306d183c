// SPDX-License-Identifier: MIT
// The layout editor window inside the real program, driven offscreen: the
// menu commands that open it, drag and drop onto its upper list, the close
// check, what assistive technology reads in each mode, and the removal of a
// missing entry from verification to an image the real builder writes.
#include <QAccessible>
#include <QAbstractItemView>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/editor/EditorListView.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/gui/support/QtPrinting.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using testing::QPath;
using testing::WriteText;

// The layout the tests open as Game.lyt: a header, then seven entries that the editor numbers 1 to
// 7 (1 is the root, 2 is \default.xbe, 3 is \media, 5 is \media\b.bik, 6 is \media\sub). The sizes
// of the three media files match the files SetUp writes into the game folder.
const char kLayout[] =
    "# DISC TITLE  : Demo\r\n#\r\nD,\\,0,0\r\nF,\\default.xbe,1,0\r\nD,\\media,0,0\r\n"
    "F,\\media\\a.bik,3,0\r\nF,\\media\\b.bik,4,0\r\nD,\\media\\sub,0,0\r\n"
    "F,\\media\\sub\\c.bin,5,0\r\n";

// Every file and folder below root, with the files' bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keys are paths relative to root with forward slashes, so the game folder and an extracted
  // image compare equal wherever each lives. Folders map to "<dir>", so an empty folder still
  // counts.
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).generic_string();
    tree[rel] = e.is_directory() ? std::string("<dir>") : testing::ReadAll(e.path());
  }
  return tree;
}

class LayoutEditorWindowTest : public ::testing::Test {
 protected:
  // Starts the program and turns off the file-name question, so a save goes straight to the
  // default name. The game folder gets the three media files with sizes 3, 4 and 5 bytes, as in
  // kLayout.
  void SetUp() override {
    ASSERT_EQ(f.Start(), StartupOutcome::kRunning);
    f.Context().settings->SetAskFilename(false);
    fixture::Tree tree;
    tree.files = {{"media/a.bik", 3}, {"media/b.bik", 4}, {"media/sub/c.bin", 5}};
    fixture::MakeGameFolder(Game(), {}, tree);
  }
  // Closing an editor that a test left changed asks whether to save. The queued No answers that
  // question, so the window closes without writing.
  void TearDown() override {
    if (LayoutEditor* e = Tools().Editor()) {
      f.ui.answers.push_back(MsgResult::kNo);
      e->close();
    }
  }

  fs::path Game() const { return f.dir / "game"; }
  LayoutFileTools& Tools() { return f.Main().LayoutTools(); }
  LayoutFile& Layout() { return Tools().Layout(); }
  // Writes the text to a file in the fixture folder and returns its path in the form the Qt calls
  // take.
  QString Write(const std::string& name, const std::string& text) {
    WriteText(f.dir / name, text);
    return QPath(f.dir / name);
  }
  // Opens the layout through the controller as a chosen file. Passing withGame false leaves no
  // game folder set, which the find test needs so that it can see the browse command disabled.
  void OpenLayout(const std::string& text = kLayout, bool withGame = true) {
    ASSERT_TRUE(Tools().Controller().OpenChosenLayout(Write("Game.lyt", text)));
    if (withGame) {
      ASSERT_TRUE(f.Main().Work().SetGameFolder(QPath(Game())));
    }
  }
  // Looks up a menu action by object name. The caller dereferences the result, so the EXPECT names
  // the missing action before that happens.
  QAction* FindControl(QObject& root, const char* name) {
    QAction* a = root.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Opens the editor through the main window's menu entry.
  LayoutEditor& OpenEditor(const char* entry) {
    // The editor is read back from the tools right after the trigger, so opening it must finish
    // within the trigger.
    FindControl(f.Main(), entry)->trigger();
    LayoutEditor* e = Tools().Editor();
    EXPECT_NE(e, nullptr);
    return *e;
  }
  // The upper list's entries as layout entry numbers, in the order shown. Each test checks a
  // reorder by comparing these vectors.
  std::vector<qint32> Rows(LayoutEditor& e) { return e.Session().Upper().Entries(); }

  // Drops the data on the upper list at `row` (-1: below the rows), as a
  // drag from another list, the tree or the file manager ends.
  static void Drop(EditorListView& list, QMimeData* data, int row) {
    // The default drop point is 5 pixels in from the left and 2 pixels above the viewport's bottom
    // edge. That lies below the last row, so a drop there appends.
    QWidget* port = list.viewport();
    QPoint at(5, port->height() - 2);
    if (row >= 0)
      at = list.visualRect(list.model()->index(row, 0)).center();
    // Enter, move and drop are sent in that order, as a real drag sends them. The enter must be
    // accepted, or the view ignores the rest of the drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(port, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(port, &drop);
    // The events don't take ownership of the mime data, so it is freed here after the drop has
    // been handled.
    delete data;
  }
  // Builds the same mime data that the list's own model produces when its rows are dragged, so the
  // drop sees it as a drag from that list.
  static QMimeData* DragRows(QAbstractItemView& list, std::vector<int> rows) {
    QModelIndexList indexes;
    for (int r : rows)
      indexes << list.model()->index(r, 0);
    return list.model()->mimeData(indexes);
  }

  ProgramFixture f;
};

// Each of the four menu entries opens the editor in its own mode. While the editor is open the
// main window is disabled, and closing an unchanged editor enables it again without any message
// box.
TEST_F(LayoutEditorWindowTest, MenuCommandsOpenEachModeWithTheMainWindowDisabled) {
  OpenLayout();
  struct Case {
    const char* entry;
    const char* title;
    const char* upper;
    const char* modeLine;
  };
  for (const Case& c :
       {Case{"mnuOptEdit(0)", "Game.lyt - TolvarGUI Editor [LAYOUT MODE]",
             "Files To Include In Layout", "LAYOUT EDITOR mode"},
        Case{"mnuOptContextEdit(1)", "Game.lyt - TolvarGUI Editor [MOVE FIRST MODE]",
             "Files To Be Moved First", "MOVE FIRST mode"},
        Case{"mnuOptEdit(2)", "Game.lyt - TolvarGUI Editor [REMOVE MODE]", "Files To Be Removed",
             "REMOVE mode"},
        Case{"mnuViewLayout(0)", "Game.lyt - TolvarGUI Layout Viewer", "Layer 0 Files", nullptr}}) {
    SCOPED_TRACE(c.entry);
    LayoutEditor& e = OpenEditor(c.entry);
    EXPECT_EQ(e.windowTitle(), QString::fromLatin1(c.title));
    EXPECT_EQ(e.Session().Upper().Title(), QString::fromLatin1(c.upper));
    EXPECT_FALSE(f.Main().isEnabled());
    EXPECT_TRUE(e.isEnabled());
    if (c.modeLine) {
      EXPECT_TRUE(f.Context().log->AllText().contains(QString::fromLatin1(c.modeLine)));
    }
    // The window must show no accessibility problems. The upper list's accessible name must be its
    // title, and the meter must give a screen reader a value.
    EXPECT_EQ(testing::AccessibilityProblems(&e), QStringList());
    const testing::AccessibleNode upper = testing::ReadAccessible(&e.UpperList());
    EXPECT_EQ(upper.name, QString::fromLatin1(c.upper));
    const testing::AccessibleNode meter =
        testing::ReadAccessible(e.findChild<QWidget*>(QStringLiteral("picMeter")));
    EXPECT_FALSE(meter.value.isEmpty());
    // The short wait lets the window paint before the screenshot. The file name drops the
    // parentheses: for example, mnuOptEdit(0) gives editor-mnuOptEdit0.
    QTest::qWait(50);
    EXPECT_TRUE(testing::KeepScreenshot(
        e, QStringLiteral("editor-") + QString::fromLatin1(c.entry).remove(u'(').remove(u')')));
    EXPECT_TRUE(e.close());  // nothing changed: no question
    EXPECT_EQ(Tools().Editor(), nullptr);
    EXPECT_TRUE(f.Main().isEnabled());
  }
  // No message was shown in any of the four modes.
  EXPECT_TRUE(f.ui.messages.empty());
}

// A file that continues its folder's run shows only its name, indented; a
// screen reader hears the whole path, which it cannot see by the indent.
TEST_F(LayoutEditorWindowTest, RowsReadTheirWholePath) {
  OpenLayout();
  LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
  // A screen reader walks the list row by row through its table interface. Each cell's name must
  // carry the full path, even where the row shows only an indented name.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&e.UpperList());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  // Row 4, \media\b.bik, follows a.bik in the same folder, so it shows as seven spaces and then
  // b.bik. Rows 1, 3 and 5 each start a new run and show the whole path.
  const struct {
    int row;
    const char* shown;
    const char* read;
  } rows[] = {{1, "\\default.xbe", "\\default.xbe"},
              {3, "\\media\\a.bik", "\\media\\a.bik"},
              {4, "       b.bik", "\\media\\b.bik"},
              {5, "\\media\\sub", "\\media\\sub"}};
  for (const auto& r : rows) {
    EXPECT_EQ(e.UpperList().model()->index(r.row, 0).data().toString(),
              QString::fromLatin1(r.shown));
    QAccessibleInterface* cell = list->tableInterface()->cellAt(r.row, 0);
    ASSERT_NE(cell, nullptr) << r.row;
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromLatin1(r.read)) << r.row;
  }
  EXPECT_TRUE(e.close());
}

// Unlike kLayout, every entry here has a nonzero last field, and the edit command asks a question
// before it opens. Answering No leaves the editor closed, and the log keeps both the
// recommendation and the answer.
TEST_F(LayoutEditorWindowTest, LayerOptimisableLayoutAsksFirstAndNoOpensNothing) {
  OpenLayout(
      "D,\\,0,100\r\nF,\\default.xbe,1,200\r\nD,\\media,0,300\r\nF,\\media\\a.bik,3,1715632\r\n");
  f.ui.answers.push_back(MsgResult::kNo);
  FindControl(f.Main(), "mnuOptEdit(0)")->trigger();
  EXPECT_EQ(Tools().Editor(), nullptr);
  EXPECT_TRUE(f.Main().isEnabled());
  EXPECT_TRUE(f.Context().log->AllText().contains("Recommendation: Layer Optimize First"));
  EXPECT_TRUE(f.Context().log->AllText().contains("> NO"));

  // The viewer needs no pre-check and shows the layers.
  LayoutEditor& v = OpenEditor("mnuViewLayout(0)");
  // The viewer splits the entries by layer: entries 1 to 3 go in the upper list, and entry 4,
  // \media\a.bik with the large last field, goes in the lower list. The viewer is read-only: it
  // has no File menu, single selection and no drops.
  EXPECT_EQ(Rows(v), (std::vector<qint32>{1, 2, 3}));
  EXPECT_EQ(v.Session().Lower().Entries(), std::vector<qint32>{4});
  EXPECT_TRUE(v.LowerList().isVisible());
  EXPECT_FALSE(v.findChild<QMenu*>("mnuFile")->menuAction()->isVisible());
  EXPECT_EQ(v.UpperList().selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(v.UpperList().acceptDrops());
}

TEST_F(LayoutEditorWindowTest, DragsWithinFromTheLowerListFromTheTreeAndFromTheFileManager) {
  OpenLayout();
  // extra.bin is in the game folder but not in the layout; it is used for the file-manager drop
  // below. Its 4 bytes become the size in the added entry.
  WriteText(Game() / "extra.bin", "xyzw");
  LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
  EditorListView& upper = e.UpperList();
  // Within the upper list: \media\b.bik (row 4) before row 1.
  Drop(upper, DragRows(upper, {4}), 1);
  // Entry 5 (row 4) moves to row 1, ahead of entry 2, and the other entries keep their order.
  EXPECT_EQ(Rows(e), (std::vector<qint32>{1, 5, 2, 3, 4, 6, 7}));

  // The lower list: its rows are inserted, moved out of their old place.
  e.Action(QStringLiteral("mnuViewFiles"))->setChecked(true);
  ASSERT_TRUE(e.LowerList().isVisible());
  Drop(upper, DragRows(e.LowerList(), {1}), -1);
  // Lower row 1 is entry 2, \default.xbe. Dropped below the rows, it moves to the end and is not
  // copied, so it leaves its place after the root.
  EXPECT_EQ(Rows(e), (std::vector<qint32>{1, 5, 3, 4, 6, 7, 2}));

  // A tree folder: the pop-up offers the choices.
  e.Session().Delete({2});  // \media goes with everything below it
  // Row 2 held entry 3, \media. Deleting it also removed entries 4, 5, 6 and 7, which lie under
  // it, leaving only the root and \default.xbe.
  EXPECT_EQ(Rows(e), (std::vector<qint32>{1, 2}));
  QTreeView& tree = e.Explorer();
  const QModelIndex media = e.Session().Tree().FolderIndex(QStringLiteral("\\media"));
  // Dropping a tree folder opens a pop-up of insert choices instead of inserting straight away.
  // The wait below lets the pop-up show before an entry is picked.
  Drop(upper, tree.model()->mimeData({media}), 1);
  QMenu& choices = e.InsertMenu();
  EXPECT_TRUE(QTest::qWaitFor([&] { return choices.isVisible(); }));
  // This choice inserts \media and everything under it, in layout order (3, 4, 5, 6, 7), before
  // row 1, which holds entry 2.
  FindControl(choices, "mnuInsertFromLayout(3)")->trigger();
  choices.hide();
  EXPECT_EQ(Rows(e), (std::vector<qint32>{1, 3, 4, 5, 6, 7, 2}));

  // The file manager: a file of the game folder that the layout lacks.
  auto* files = new QMimeData;
  // Only the URL inside the game folder becomes an entry; elsewhere.bin lies outside it and is
  // passed over. Dropped at row 0, the new entry 8 goes first, is logged with its size of 4, and
  // is left as the only selected row.
  files->setUrls({QUrl::fromLocalFile(QPath(Game() / "extra.bin")),
                  QUrl::fromLocalFile(QPath(f.dir / "elsewhere.bin"))});
  Drop(upper, files, 0);
  EXPECT_EQ(Rows(e), (std::vector<qint32>{8, 1, 3, 4, 5, 6, 7, 2}));
  EXPECT_TRUE(f.Context().log->AllText().contains("ADDED> F,\\extra.bin,4,0"));
  EXPECT_EQ(upper.selectionModel()->selectedRows().size(), 1);

  // Marked rows are shown ghosted until the paste.
  upper.selectionModel()->select(upper.model()->index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FindControl(e, "mnuEditorCut")->trigger();
  // Cut only marks the row. The entry stays where it is, with the marked role set, until a paste
  // moves it.
  EXPECT_TRUE(e.Session().Upper().index(2, 0).data(EntryListModel::kMarkedRole).toBool());

  // Closing without saving asks; Cancel keeps it open, No drops the added entry.
  f.ui.answers.push_back(MsgResult::kCancel);
  // The added entry is unsaved, so closing asks. Cancel leaves the editor open and the layout
  // still at 8 entries; No closes it and takes the unsaved entry out again, leaving 7.
  EXPECT_FALSE(e.close());
  EXPECT_NE(Tools().Editor(), nullptr);
  EXPECT_EQ(Layout().TotalCount(), 8);
  f.ui.answers.push_back(MsgResult::kNo);
  EXPECT_TRUE(e.close());
  EXPECT_EQ(Layout().TotalCount(), 7);
  EXPECT_TRUE(f.Main().isEnabled());
}

// The eighth entry names a file that isn't in the game folder. Verification finds it and, answered
// Yes, opens the editor in remove mode listing only entry 8.
TEST_F(LayoutEditorWindowTest, MissingEntryRemovedThroughVerificationBuildsAnImageOfTheFolder) {
  OpenLayout(std::string(kLayout) + "F,\\media\\gone.bik,9,0\r\n");
  f.ui.answers.push_back(MsgResult::kYes);  // question 8: remove them now
  FindControl(f.Main(), "mnuVerifySelect(0)")->trigger();
  LayoutEditor* e = Tools().Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Session().Mode(), kEditorRemove);
  EXPECT_EQ(Rows(*e), std::vector<qint32>{8});
  EXPECT_FALSE(e->LowerList().isVisible());

  // Saving writes the edited layout under the name with " OPT" added and then loads it. That can
  // finish after the trigger returns, hence the wait. FilenameOriginal still names Game.lyt
  // afterwards.
  FindControl(*e, "mnuFileSave")->trigger();
  (void)QTest::qWaitFor([&] { return Layout().Filename() == QPath(f.dir / "Game OPT.lyt"); });
  EXPECT_EQ(Layout().Filename(), QPath(f.dir / "Game OPT.lyt"));
  EXPECT_EQ(Tools().Editor(), nullptr);
  EXPECT_TRUE(f.Main().isEnabled());
  EXPECT_EQ(Layout().FilenameOriginal(), QPath(f.dir / "Game.lyt"));
  EXPECT_EQ(Layout().TotalCount(), 7);
  // The saved layout now holds the seven entries that exist and passes verification.
  EXPECT_TRUE(Tools().Controller().VerifyLayoutFile());

  const fs::path image = f.dir / "out.iso";
  // The external builder makes an image from the game folder in the saved layout's order, and the
  // extractor unpacks it. Matching trees show that the image holds exactly the game folder's files
  // and folders, with their bytes.
  const auto built =
      testing::RunProgram("ironloom", {"-order", (f.dir / "Game OPT.lyt").string(),
                                       "-newlayoutformat", Game().string(), image.string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  const auto extracted =
      testing::RunProgram("unloom", {image.string(), "-o", (f.dir / "x").string()});
  ASSERT_EQ(extracted.status, 0) << extracted.out << extracted.err;
  EXPECT_EQ(Tree(f.dir / "x"), Tree(Game()));
}

TEST_F(LayoutEditorWindowTest, FindCommandsAndTheGameFolderChoice) {
  // No game folder is set, so the editor has no base folder and the browse command stays disabled.
  OpenLayout(kLayout, false);
  LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
  EXPECT_FALSE(e.Action(QStringLiteral("mnuViewBrowse"))->isEnabled()) << "no base folder";

  QTreeView& tree = e.Explorer();
  tree.setCurrentIndex(e.Session().Tree().FolderIndex(QStringLiteral("\\media\\sub")));
  // Find In Editor selects the folder's own row in the upper list. \media\sub is row 5, and it is
  // the only row selected.
  FindControl(e, "mnuTreeFindInEditor")->trigger();
  EXPECT_EQ(e.UpperList().currentIndex().row(), 5);
  EXPECT_EQ(e.UpperList().selectionModel()->selectedRows().size(), 1);
  // Find In Layout first shows the lower list and then selects the same entry there. That is also
  // row 5, since the edit has not reordered anything.
  FindControl(e, "mnuTreeFindInLayout")->trigger();
  EXPECT_TRUE(e.LowerList().isVisible());
  EXPECT_EQ(e.LowerList().currentIndex().row(), 5);

  e.UpperList().setCurrentIndex(e.UpperList().model()->index(4, 0));  // \media\b.bik
  // Find Parent moves from b.bik at row 4 to its folder, \media, at row 2.
  FindControl(e, "mnuEditorFindParent")->trigger();
  EXPECT_EQ(e.UpperList().currentIndex().row(), 2);

  // The queued path answers the folder dialog. The chosen folder becomes both the editor's base
  // folder and the workspace's game folder, which enables browsing.
  f.ui.paths.push_back(QPath(Game()));
  FindControl(e, "mnuFileSelectGameFolder")->trigger();
  EXPECT_EQ(e.Session().BaseFolder(), QPath(Game()));
  EXPECT_EQ(f.Main().Work().Game().Folder(), QPath(Game()));
  ASSERT_TRUE(e.Action(QStringLiteral("mnuViewBrowse"))->isEnabled());
  e.Action(QStringLiteral("mnuViewBrowse"))->trigger();
  ASSERT_FALSE(f.shell.opened.empty());
  // Browsing asks the desktop shell to explore the game folder and shows no message.
  EXPECT_EQ(f.shell.opened.back(), std::make_pair(QStringLiteral("explore"), QPath(Game())));
  EXPECT_TRUE(f.ui.messages.empty());

  // A desktop without a file manager is said so, not passed over.
  f.shell.refuses = true;
  // With the shell refusing, browsing shows exactly one message, with the folder named after a
  // CRLF.
  e.Action(QStringLiteral("mnuViewBrowse"))->trigger();
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].text,
            QStringLiteral("No file manager could show the folder\r\n") + QPath(Game()));
}

TEST_F(LayoutEditorWindowTest, NotepadEntryOpensTheFileAndNoEditorWindow) {
  OpenLayout();
  // This entry of the view menu doesn't open the editor window, and the main window stays enabled.
  FindControl(f.Main(), "mnuViewLayout(1)")->trigger();
  EXPECT_EQ(Tools().Editor(), nullptr);
  EXPECT_TRUE(f.Main().isEnabled());
}

TEST_F(LayoutEditorWindowTest, CommandsFollowTheSelectionAtOnce) {
  OpenLayout();
  LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
  // Showing the lower list and then processing events lays both lists out, so visualRect gives
  // real positions for the clicks.
  e.Action(QStringLiteral("mnuViewFiles"))->setChecked(true);
  QCoreApplication::processEvents();  // the lists laid out, so rows can be clicked
  EditorListView& upper = e.UpperList();
  EditorListView& lower = e.LowerList();
  const char* const upperCommands[] = {"mnuEditorCut", "mnuEditorCutAdd", "mnuEditorMoveFirst",
                                       "mnuEditorMoveLast", "mnuEditorDelete"};
  const char* const lowerCommands[] = {"mnuFilesCopy", "mnuFilesCopyAdd", "mnuFilesFindParent"};
  const auto enabled = [&e](const char* name) {
    return e.Action(QString::fromLatin1(name))->isEnabled();
  };
  const auto click = [](EditorListView& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(row, 0)).center());
  };
  // Each upper command needs a selection, so all of them are disabled before any click.
  for (const char* name : upperCommands)
    EXPECT_FALSE(enabled(name)) << name << " with nothing selected";

  // A single click enables them at once, without any menu being opened to refresh them.
  click(upper, 4);  // \media\b.bik
  for (const char* name : upperCommands)
    EXPECT_TRUE(enabled(name)) << name;
  EXPECT_TRUE(enabled("mnuEditorFindParent"));
  click(lower, 3);
  for (const char* name : lowerCommands)
    EXPECT_TRUE(enabled(name)) << name;
  // Paste stays disabled until something is copied; copying the lower selection enables it.
  EXPECT_FALSE(enabled("mnuEditorPaste"));
  e.Action(QStringLiteral("mnuFilesCopy"))->trigger();
  EXPECT_TRUE(enabled("mnuEditorPaste"));

  // Del on the upper list, with no menu opened since the click.
  upper.selectionModel()->clear();
  // Clearing the selection disables Delete again.
  EXPECT_FALSE(enabled("mnuEditorDelete"));
  // The window must be active for the key click to reach the list. The row is then clicked and the
  // list focused, so Del acts on that row.
  e.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
  click(upper, 4);
  upper.setFocus();
  QTest::keyClick(&upper, Qt::Key_Delete);
  // Del removed entry 5, \media\b.bik, which is the clicked row 4.
  EXPECT_EQ(Rows(e), (std::vector<qint32>{1, 2, 3, 4, 6, 7}));
  f.ui.answers.push_back(MsgResult::kNo);
}

TEST_F(LayoutEditorWindowTest, SwitchingModesShowsWhatEachModeHas) {
  OpenLayout();
  // The editor starts in move-first mode, and each Switch toggles between move first and remove,
  // so the third step is back in move first.
  LayoutEditor& e = OpenEditor("mnuOptEdit(1)");
  struct Step {
    const char* title;
    const char* upper;
    bool layoutFiles;  // "Layout Files" and "Find In Layout" enabled, the lower list shown
  };
  const Step steps[] = {
      {"Game.lyt - TolvarGUI Editor [MOVE FIRST MODE]", "Files To Be Moved First", true},
      {"Game.lyt - TolvarGUI Editor [REMOVE MODE]", "Files To Be Removed", false},
      {"Game.lyt - TolvarGUI Editor [MOVE FIRST MODE]", "Files To Be Moved First", true},
  };
  QAction* files = e.Action(QStringLiteral("mnuViewFiles"));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(i);
    if (i > 0)
      e.Action(QStringLiteral("mnuFileSwitch"))->trigger();
    EXPECT_EQ(e.windowTitle(), QString::fromLatin1(s.title));
    EXPECT_EQ(e.Session().Upper().Title(), QString::fromLatin1(s.upper));
    // In move-first mode, Layout Files is enabled and checked and the lower list is shown. In
    // remove mode all three are off, as is Find In Layout.
    EXPECT_EQ(files->isEnabled(), s.layoutFiles);
    EXPECT_EQ(files->isChecked(), s.layoutFiles);
    EXPECT_EQ(e.LowerList().isVisible(), s.layoutFiles);
    EXPECT_EQ(e.Action(QStringLiteral("mnuTreeFindInLayout"))->isEnabled(), s.layoutFiles);
    // Reload is enabled only before the first switch.
    EXPECT_EQ(e.Action(QStringLiteral("mnuFileReload"))->isEnabled(), i == 0);
  }
  QTest::qWait(50);
  EXPECT_TRUE(testing::KeepScreenshot(e, QStringLiteral("editor-back-to-move-first")));
}

// In each case a file is picked in the save dialog. The file the layout came from is refused
// outright, and an existing other file is asked about once by the program itself, because the
// dialog's own overwrite prompt is off.
TEST_F(LayoutEditorWindowTest, ChoosingAnExistingFileAsksOnceByTheProgramsOwnRule) {
  struct Case {
    const char* what;
    const char* chosen;
    std::vector<MsgResult> answers;
    const char* message;  // the one message shown
    bool written;
  };
  const Case cases[] = {
      {"the layout the edit derives from", "Game.lyt", {},
       "[ERR_CANNOTOVERWRITE] Cannot overwrite current file in use", false},
      {"another layout, kept", "Other.lyt", {MsgResult::kNo}, "already exists.", false},
      {"another layout, replaced", "Other.lyt", {MsgResult::kYes}, "already exists.", true},
  };
  OpenLayout();
  // With this setting on, Save opens the file dialog, which takes the queued path.
  f.Context().settings->SetAskFilename(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Other.lyt is written fresh in each round, so the check below shows whether this case
    // replaced it.
    const std::string other = "# old\r\nD,\\,0,0\r\n";
    WriteText(f.dir / "Other.lyt", other);
    LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
    // Moving entry 4 first gives the editor a change to save.
    e.Session().MoveFirst({4});
    f.ui.messages.clear();
    f.ui.fileDialogs.clear();
    f.ui.paths.push_back(QPath(f.dir / c.chosen));
    // The answer queue is replaced, not appended to, so no answer is left over from an earlier
    // case.
    f.ui.answers.assign(c.answers.begin(), c.answers.end());
    FindControl(e, "mnuFileSave")->trigger();
    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_FALSE(f.ui.fileDialogs[0].confirmOverwrite) << "the dialog asks nothing itself";
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_TRUE(f.ui.messages[0].text.contains(QString::fromLatin1(c.message)))
        << f.ui.messages[0].text.toStdString();
    // Game.lyt keeps its bytes in every case.
    EXPECT_EQ(testing::ReadAll(f.dir / "Game.lyt"), std::string(kLayout));
    EXPECT_EQ(testing::ReadAll(f.dir / "Other.lyt") != other, c.written);
    if (c.written) {
      (void)QTest::qWaitFor([&] { return Layout().Filename() == QPath(f.dir / "Other.lyt"); });
      EXPECT_EQ(Layout().Filename(), QPath(f.dir / "Other.lyt"));
      // After a replace, the saved file is loaded and the editor is closed, so Game.lyt is
      // reopened for the next case.
      ASSERT_TRUE(Tools().Controller().OpenChosenLayout(QPath(f.dir / "Game.lyt")));
    } else {
      // When nothing was written, the editor stays open with its change, and No discards that
      // change on close.
      EXPECT_EQ(Tools().Editor(), &e);
      f.ui.answers.assign({MsgResult::kNo});
      EXPECT_TRUE(e.close());
    }
  }
}

TEST_F(LayoutEditorWindowTest, ViewSettingsAreKeptInTheConfiguration) {
  OpenLayout();
  LayoutEditor& e = OpenEditor("mnuOptEdit(0)");
  // Closing the editor writes the font size and the hidden explorer to the settings under the
  // frmeditor keys, together with a nonzero column width. A new editor reads them back.
  FindControl(e, "mnuFontSize(10)")->trigger();
  e.Action(QStringLiteral("mnuViewExplorer"))->setChecked(false);
  EXPECT_FALSE(e.Explorer().isVisible());
  EXPECT_TRUE(e.close());
  Settings& s = *f.Context().settings;
  EXPECT_EQ(s.ReadAttribute("/forms/frmeditor/font", "size", qint16{0}), 10);
  EXPECT_FALSE(s.ReadAttribute("/forms/frmeditor/explorer", "visible", true));
  EXPECT_GT(s.ReadAttribute("/forms/frmeditor/columnname", "width", 0), 0);

  LayoutEditor& again = OpenEditor("mnuOptEdit(0)");
  EXPECT_FALSE(again.Explorer().isVisible());
  EXPECT_EQ(again.UpperList().font().pointSize(), 10);
}

}  // namespace
}  // namespace tolvar
