// SPDX-License-Identifier: MIT
// The patcher window inside the real program: opened from the main window,
// read through its accessibility interface, its menus, a patch run and its
// cancellation by closing, and the position kept in the configuration.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gui/core/LogModel.h"
#include "gui/gametools/PatcherSession.h"
#include "gui/gametools/XbeFileList.h"
#include "gui/gametools/XbePatcher.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/ActionButton.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/gametools/PatcherTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::LogTexts;
using testing::ProgramFixture;
using testing::QPath;
using testing::ReadAll;

// The shipped configuration (with its example patch) and one patch that
// changes the title ID of the fixture XBE.
std::string Configuration() {
  return testing::ShippedConfigurationWith(
      "</patches>", testing::PatchXml("Title ID", "0400534D", "0500534D") + "</patches>");
}

// Each test starts the whole program on this configuration and then writes three XBEs. Two go
// under Games/Demo, one of them in a Tools subfolder with another title ID. The third goes in the
// sibling folder Games/Other, which has its own title. This gives the search, the title label and
// the game-folder menu known contents.
class XbePatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_ = std::make_unique<ProgramFixture>(Configuration());
    // An ASSERT in SetUp stops the test before its body runs, so no test reaches Main() or Open()
    // on a program that did not start.
    ASSERT_EQ(f_->Start(), StartupOutcome::kRunning);
    game_ = f_->dir / "Games" / "Demo";
    fixture::WriteXbe(game_ / "default.xbe", {});
    fixture::WriteXbe(game_ / "Tools" / "setup.xbe", {.titleId = 0x11111111});
    fixture::WriteXbe(f_->dir / "Games" / "Other" / "default.xbe", {.title = u"Other"});
  }
  // The patcher is opened through the main window's menu action, just as a user would open it, and
  // is then found among the top-level windows. Open returns nullptr when the action opened none,
  // which is why every test asserts on the result before using it.
  XbePatcher* Open() {
    f_->Main().findChild<QAction*>(QStringLiteral("mnuToolsGameFolderPatch"))->trigger();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* patcher = qobject_cast<XbePatcher*>(window))
        return patcher;
    }
    return nullptr;
  }
  template <class T>
  T* Child(XbePatcher* patcher, const char* name) {
    return patcher->findChild<T*>(QString::fromLatin1(name));
  }
  // Waits for the search or run in hand.
  static void Settle(XbePatcher* patcher) {
    // Busy covers both the folder search and a patch run. qWaitFor keeps processing events while
    // it polls, so queued work can finish, and it fails the check after Qt's default timeout.
    EXPECT_TRUE(QTest::qWaitFor([patcher] { return !patcher->Session().Busy(); }));
  }
  LogModel& Log() { return *f_->Context().log; }

  std::unique_ptr<ProgramFixture> f_;
  fs::path game_;
};

TEST_F(XbePatcherTest, OpensOnTheGameFolderAndReadsWellToAScreenReader) {
  // Setting the game folder before opening makes the patcher start on that folder and search it at
  // once, with no menu or dialog involved.
  ASSERT_TRUE(f_->Main().Work().SetGameFolder(QPath(game_)));
  XbePatcher* patcher = Open();
  ASSERT_NE(patcher, nullptr);
  // While the patcher is open the main window stays disabled; it is enabled again only when the
  // patcher closes, which the end of the test waits for.
  EXPECT_FALSE(f_->Main().isEnabled());
  EXPECT_EQ(patcher->windowTitle(), QStringLiteral("XBE Patcher"));
  Settle(patcher);
  // The first two log lines are the header and the step-one prompt. The search then reports two
  // files: default.xbe and Tools/setup.xbe. Games/Other is a sibling folder, not part of this one.
  EXPECT_EQ(LogTexts(Log()).mid(0, 2),
            (QStringList{"TolvarGUI v1.2.0 XBE Patcher", "1. Select a game folder."}));
  EXPECT_TRUE(LogTexts(Log()).contains(QStringLiteral("2 files found")));

  EXPECT_EQ(testing::AccessibilityProblems(patcher), QStringList());
  const testing::AccessibleNode title =
      testing::ReadAccessible(Child<QWidget>(patcher, "lblGDiscTitle"));
  EXPECT_EQ(title.name, QStringLiteral("Title"));
  EXPECT_EQ(title.value, QStringLiteral("Tolvar Demo"));
  QStringList rows;
  // File rows are named with the game folder replaced by an ellipsis (U+2026), so filtering on
  // that first character keeps only the rows. Sorting makes the check independent of search order.
  // The full folder path is kept in the folder box's tooltip.
  for (const testing::AccessibleNode& node : testing::ReadAccessibleTree(patcher)) {
    if (node.name.startsWith(QChar(0x2026)))
      rows.append(node.name);
  }
  rows.sort();
  EXPECT_EQ(rows, (QStringList{"\u2026/Tools/setup.xbe", "\u2026/default.xbe"}));
  EXPECT_EQ(Child<QLineEdit>(patcher, "txtGameFolder")->toolTip(), QPath(game_));

  // Patch waits for a checked row.
  auto* patch = Child<QPushButton>(patcher, "cmdPatch");
  // Right after a search no row is checked, so Patch stays disabled until one is.
  EXPECT_FALSE(patch->isEnabled());
  // The Edit menu is shown so that Select All is checked as a user would see it. It is then
  // hidden, and the action is triggered directly, so no popup is left open.
  patcher->ShowEditMenu(patcher->mapToGlobal(QPoint(10, 10)));
  QAction* selectAll = patcher->EditMenu().findChild<QAction*>(QStringLiteral("mnuEditSelectAll"));
  ASSERT_NE(selectAll, nullptr);
  EXPECT_TRUE(selectAll->isEnabled());
  patcher->EditMenu().hide();
  selectAll->trigger();
  EXPECT_TRUE(patch->isEnabled());

  // The bytes before the run are kept to compare with the backup the run must leave beside the
  // file.
  const std::string before = ReadAll(game_ / "default.xbe");
  QTest::mouseClick(patch, Qt::LeftButton);
  // During a run the folder frame is disabled, so the folder cannot change under the files being
  // patched.
  EXPECT_FALSE(Child<QWidget>(patcher, "fraGameFolder")->isEnabled());
  Settle(patcher);
  EXPECT_TRUE(Child<QWidget>(patcher, "fraGameFolder")->isEnabled());
  const QStringList log = LogTexts(Log());
  // Both checked files are patched. The log names each patch with its offset: the Title ID patch
  // at &H188, and the example patch, which changes nothing, at &H0.
  EXPECT_EQ(log.last(), QStringLiteral("2 files patched"));
  EXPECT_TRUE(log.contains(QStringLiteral("Patched: Title ID, POS: &H188")));
  EXPECT_TRUE(
      log.contains(QStringLiteral("Patched: Example: XBEH mark (changes nothing), POS: &H0")));
  // The untouched bytes are saved as default.xbe_orig. The four bytes at 0x188 now hold the
  // replacement value from Configuration, 0500534D, which reads as 05 00 53 4D.
  EXPECT_EQ(ReadAll(game_ / "default.xbe_orig"), before);
  EXPECT_EQ(ReadAll(game_ / "default.xbe").substr(0x188, 4), std::string("\x05\x00\x53\x4D", 4));
  EXPECT_EQ(Child<QProgressBar>(patcher, "prgFiles")->value(), 2);

  // Cancel, when nothing runs, closes the window; the main window comes back.
  QTest::mouseClick(Child<QPushButton>(patcher, "cmdCancel"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return f_->Main().isEnabled(); }));
  // Closing the program writes the configuration. Both searches start at the patcher's section. A
  // position element missing from it would give npos, which is larger than any index, so the
  // EXPECT_LT would fail.
  const std::string saved = f_->CloseAndReadConfiguration();
  const size_t form = saved.find("<frmpatcher>");
  ASSERT_NE(form, std::string::npos);
  EXPECT_LT(saved.find("<position left=", form), saved.find("</frmpatcher>", form));
}

TEST_F(XbePatcherTest, AFolderOnTheXboxIsNotTaken) {
  // The workspace takes this file as the listing of a folder on the console rather than on the PC.
  testing::WriteText(f_->dir / "content.bin", "D,F:\\Games\\Demo\r\nF,default.xbe,8192\r\n");
  // A result of 0 means the console folder was taken as the game folder.
  ASSERT_EQ(f_->Main().Work().SetConsoleGameFolder(
                QPath(f_->dir / "content.bin"), QStringLiteral("F:\\Games\\Demo\\"),
                QStringLiteral("Demo"), QStringLiteral("4D530004")),
            0);
  XbePatcher* patcher = Open();
  ASSERT_NE(patcher, nullptr);
  const QStringList log = LogTexts(Log());
  // The patcher refuses a console folder. It logs the two-line notice, leaves the folder box on
  // its prompt, shows the title as Unknown and disabled, and lists no files.
  const qsizetype at = log.indexOf(QStringLiteral("TolvarGUI is currently unable to patch files"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(log.value(at + 1), QStringLiteral("that reside on your Xbox."));
  EXPECT_EQ(Child<QLineEdit>(patcher, "txtGameFolder")->text(),
            QStringLiteral("Select a Game Folder..."));
  EXPECT_EQ(testing::ReadAccessible(Child<QWidget>(patcher, "lblGDiscTitle")).value,
            QStringLiteral("Unknown"));
  EXPECT_FALSE(Child<QWidget>(patcher, "lblGDiscTitle")->isEnabled());
  EXPECT_EQ(patcher->Session().Files().Count(), 0);
  EXPECT_EQ(testing::AccessibilityProblems(patcher), QStringList());
  patcher->close();
}

TEST_F(XbePatcherTest, GameFolderMenuAndDialog) {
  // No game folder is set here, so the patcher opens on none and the menu has no neighbours to
  // list.
  XbePatcher* patcher = Open();
  ASSERT_NE(patcher, nullptr);
  Settle(patcher);
  // The menu is shown so that its actions are built, then hidden at once. Its action list can
  // still be read while it is hidden.
  patcher->ShowGameFolderMenu(patcher->mapToGlobal(QPoint(10, 10)));
  QMenu& menu = patcher->GameFolderMenu();
  menu.hide();
  // Without a previous game folder nearby, the menu offers none.
  QStringList captions;
  for (QAction* entry : menu.actions())
    captions.append(entry->text());
  EXPECT_EQ(captions.first(), QStringLiteral("No Game Folders Found"));
  EXPECT_EQ(captions.last(), QStringLiteral("Select From PC..."));

  // The scripted interface answers the next folder picker with this path and records each picker's
  // caption.
  f_->ui.paths.push_back(QPath(game_));
  menu.findChild<QAction*>(QStringLiteral("mnuGameFolderPC"))->trigger();
  ASSERT_EQ(f_->ui.folderPickers.size(), 1u);
  EXPECT_EQ(f_->ui.folderPickers[0].first, QStringLiteral("Select a Multi-Game Folder:"));
  Settle(patcher);
  // Games/Demo holds two XBEs: one at the top and one under Tools.
  EXPECT_EQ(patcher->Session().Files().Count(), 2);

  // Now the folders beside it are offered; choosing one searches it.
  patcher->ShowGameFolderMenu(patcher->mapToGlobal(QPoint(10, 10)));
  menu.hide();
  QAction* other = nullptr;
  for (QAction* entry : menu.actions()) {
    if (entry->text() == QStringLiteral("Other"))
      other = entry;
  }
  ASSERT_NE(other, nullptr);
  other->trigger();
  Settle(patcher);
  // Games/Other holds one XBE, and the title label now reads that file's title.
  EXPECT_EQ(patcher->Session().Files().Count(), 1);
  EXPECT_EQ(testing::ReadAccessible(Child<QWidget>(patcher, "lblGDiscTitle")).value,
            QStringLiteral("Other"));

  // Browse Folder opens the folder last chosen.
  QTest::mouseClick(Child<ActionButton>(patcher, "cmdBrowseFolder(0)"), Qt::LeftButton);
  ASSERT_FALSE(f_->shell.opened.empty());
  EXPECT_EQ(f_->shell.opened.back(),
            std::make_pair(QStringLiteral("explore"), QPath(f_->dir / "Games" / "Other")));
  patcher->close();
}

// Closing the window during a run only cancels it; the file in hand is
// finished, then the window may close.
TEST_F(XbePatcherTest, ClosingDuringARunCancelsIt) {
  // Four extra files make six in all. That gives the run enough work that it is still going when
  // close() is called.
  for (int i = 0; i < 4; ++i)
    fixture::WriteXbe(game_ / ("extra" + std::to_string(i) + ".xbe"), {});
  ASSERT_TRUE(f_->Main().Work().SetGameFolder(QPath(game_)));
  XbePatcher* patcher = Open();
  ASSERT_NE(patcher, nullptr);
  Settle(patcher);
  // Rows are checked through the file list directly; the Edit menu path is covered by the first
  // test.
  patcher->Session().Files().CheckAll();
  QTest::mouseClick(Child<QPushButton>(patcher, "cmdPatch"), Qt::LeftButton);
  // A close request during a run returns false and only asks the session to cancel, so the window
  // stays visible.
  EXPECT_FALSE(patcher->close());
  EXPECT_TRUE(patcher->isVisible());
  Settle(patcher);
  // Exactly one "Writing new XBE..." line, followed by "1 files patched" just before "Cancelled",
  // shows the file in hand was finished and no later file was begun.
  const QStringList log = LogTexts(Log());
  EXPECT_EQ(log.last(), QStringLiteral("Cancelled"));
  EXPECT_EQ(log.filter(QStringLiteral("Writing new XBE...")).size(), 1);
  EXPECT_EQ(log.value(log.size() - 2), QStringLiteral("1 files patched"));
  // Once the run has ended, close() succeeds and the main window is enabled again.
  EXPECT_TRUE(patcher->close());
  EXPECT_TRUE(QTest::qWaitFor([this] { return f_->Main().isEnabled(); }));
}

}  // namespace
}  // namespace tolvar
