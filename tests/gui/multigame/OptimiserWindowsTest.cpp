// SPDX-License-Identifier: MIT
// The optimisers as a user meets them in the real program: the custom
// scripts and ACL files of the Optimize menus handing over to the layout
// editor, and the multi-game layout builder's window from the Tools menu to
// the layout the main window opens, read through the accessibility interface.
#include <QAction>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/multigame/MultiGameBuilder.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/gui/support/QtPrinting.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using testing::QPath;
using testing::WriteText;

// A layout whose header carries a title ID and whose F lines give each file a number; the ACL
// test's file is named after that ID, and both tests read the editor's Upper() entries against
// these lines.
const char kLayout[] =
    "# TITLE ID    : 4D530004\r\nD,\\,0,0\r\nF,\\default.xbe,1,0\r\nD,\\media,0,0\r\n"
    "F,\\media\\demo.bik,3,0\r\nF,\\media\\intro.bik,4,0\r\n";

// Grabbing must always yield a picture, but the PNG is written only when TOLVAR_SCREENSHOT_DIR is
// set, so ordinary runs check the grab and leave no files.
void SaveShot(QWidget& window, const QString& name) {
  const QPixmap shot = window.grab();
  EXPECT_FALSE(shot.isNull());
  if (const QString dir = qEnvironmentVariable("TOLVAR_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shared by the optimiser tests and, through MultiGameWindow, the builder tests; f carries the
// running program and its scripted dialogs.
class OptimiserWindows : public ::testing::Test {
 protected:
  // The scripts must be in the install folder before f.Start(), because both Optimize menus are
  // filled when the program starts; the filename prompt can only be turned off afterwards, once
  // settings exist.
  void Start() {
    fs::create_directories(f.InstallFolder());
    for (const char* script :
         {"TolvarGUI OPT Start-Up First.ini", "TolvarGUI OPT Demo Remover.ini"})
      fs::copy_file(fs::path(TOLVAR_SOURCE_DIR) / "gui/layout/scripts" / script,
                    f.InstallFolder() / script);
    // A script whose ScriptVersion is 1.00; the first test expects it to get no menu entry, so
    // only the two copied scripts are listed.
    WriteText(f.InstallFolder() / "TolvarGUI OPT Old.ini",
              "[INFO]\r\nScriptVersion=1.00\r\nScriptName=Old\r\nAction=REMOVE\r\n");
    ASSERT_EQ(f.Start(), StartupOutcome::kRunning);
    f.Context().settings->SetAskFilename(false);
  }
  // An editor still open at the end would ask about saving while it closes, so a No is queued
  // first to answer that question.
  void TearDown() override {
    if (LayoutEditor* e = Tools().Editor()) {
      f.ui.answers.push_back(MsgResult::kNo);
      e->close();
    }
  }
  LayoutFileTools& Tools() { return f.Main().LayoutTools(); }
  // A missing action is recorded as a failure naming it, and the pointer is still returned as
  // found.
  QAction* FindControl(QObject& root, const QString& name) {
    QAction* a = root.findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name.toStdString();
    return a;
  }
  // Opening a layout through the panel controller is what enables the optimiser actions, which
  // stay disabled until then.
  void OpenLayout() {
    WriteText(f.dir / "Game.lyt", kLayout);
    ASSERT_TRUE(Tools().Controller().OpenChosenLayout(QPath(f.dir / "Game.lyt")));
  }

  // Holds the main window, settings, shell and the scripted UI: queued answers and paths that
  // dialogs consume in order, plus the messages and file dialogs recorded.
  ProgramFixture f;
};

TEST_F(OptimiserWindows, ShippedScriptsFillBothMenusAndHandOverToTheEditor) {
  Start();
  // The main Optimize menu and its context copy list the same scripts at the same indexes, using
  // each script's display name rather than its file name.
  for (const char* menu : {"mnuOptCustomList", "mnuOptContextCustomList"}) {
    QAction* first = FindControl(f.Main(), QString::fromLatin1(menu) + QStringLiteral("(0)"));
    QAction* second = FindControl(f.Main(), QString::fromLatin1(menu) + QStringLiteral("(1)"));
    EXPECT_EQ(first->text(), QStringLiteral("Demo and Trailer Remover"));
    EXPECT_EQ(second->text(), QStringLiteral("Start-Up Files First"));
    EXPECT_EQ(f.Main().findChild<QAction*>(QString::fromLatin1(menu) + QStringLiteral("(2)")),
              nullptr);  // version "1.00" is not listed
    // No layout is open yet, so the scripts cannot run.
    EXPECT_FALSE(first->isEnabled());
  }
  OpenLayout();
  QAction* remover = FindControl(f.Main(), QStringLiteral("mnuOptContextCustomList(0)"));
  ASSERT_TRUE(remover->isEnabled());
  QMenu* custom = f.Main().findChild<QMenu*>(QStringLiteral("mnuOptCustom"));
  // Popped up only for the screenshot; it is hidden again so the open menu does not take the
  // trigger that follows.
  custom->popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(custom));
  SaveShot(*custom, QStringLiteral("custom-scripts"));
  custom->hide();
  // The remover shows one message before it runs; this Yes answers it, and the text is checked
  // below.
  f.ui.answers.push_back(MsgResult::kYes);  // the script's message
  remover->trigger();
  LayoutEditor* e = Tools().Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Game.lyt - TolvarGUI Editor [REMOVE MODE]"));
  // After the remover, the editor's upper list holds one entry: 4.
  EXPECT_EQ(e->Session().Upper().Entries(), std::vector<qint32>{4});
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_TRUE(
      f.ui.messages[0].text.startsWith("Removes the demo and trailer videos\r\nfrom the "
                                       "layout.\r\nCheck the result"));
  // The main window stays disabled while the editor is open.
  EXPECT_FALSE(f.Main().isEnabled());
}

TEST_F(OptimiserWindows, AclMenuOpensTheDialogAndTheGamesOwnFile) {
  Start();
  OpenLayout();
  // The ACL file sits in an acl folder and is named after the title ID in kLayout's header, which
  // is also the name the dialog suggests.
  const fs::path acl = f.dir / "acl" / "4D530004.acl";
  fs::create_directories(acl.parent_path());
  WriteText(acl, "# TitleID: 4D530004\r\nEP|d:\\media\\intro.bik|\r\nEP|d:\\default.xbe|\r\n");
  QMenu* context = f.Main().findChild<QMenu*>(QStringLiteral("mnuOptContext"));
  // Emitting aboutToShow rebuilds the context entries as opening the menu would; no ACL folder is
  // known yet, so the game's own entry stays hidden.
  emit context->aboutToShow();
  EXPECT_FALSE(FindControl(f.Main(), QStringLiteral("mnuOptContextACL(1)"))->isVisible());
  QAction* open = FindControl(f.Main(), QStringLiteral("mnuOptACL(0)"));
  ASSERT_TRUE(open->isEnabled());
  // The path the Open ACL dialog will return.
  f.ui.paths.push_back(QPath(acl));
  open->trigger();
  ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
  EXPECT_EQ(f.ui.fileDialogs[0].title, QStringLiteral("Open ACL File"));
  EXPECT_EQ(f.ui.fileDialogs[0].defaultName, QStringLiteral("4D530004.acl"));
  LayoutEditor* e = Tools().Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Game.lyt - TolvarGUI Editor [MOVE FIRST MODE]"));
  // The entries come in the ACL's own order: the intro video's line first, then default.xbe.
  EXPECT_EQ(e->Session().Upper().Entries(), (std::vector<qint32>{5, 2}));
  f.ui.answers.push_back(MsgResult::kNo);  // do not save
  EXPECT_TRUE(e->close());
  // Now the folder is remembered and the game's own file is offered.
  emit context->aboutToShow();
  QAction* own = FindControl(f.Main(), QStringLiteral("mnuOptContextACL(1)"));
  EXPECT_TRUE(own->isVisible());
  EXPECT_EQ(own->text(), QStringLiteral("Open 4D530004.acl"));
  own->trigger();
  ASSERT_NE(Tools().Editor(), nullptr);
}

// Adds a multi-game folder: a root default.xbe titled Menu and two game subfolders whose XBEs are
// titled Alpha and Beta, plus a one-file game.lyt that every row is given.
class MultiGameWindow : public OptimiserWindows {
 protected:
  void SetUp() override {
    Start();
    fixture::XbeSpec menu;
    menu.title = u"Menu";
    fs::create_directories(Multi());
    fixture::WriteXbe(Multi() / "default.xbe", menu);
    for (const auto& [folder, title] : {std::pair{"ALPHA", u"Alpha"}, {"BETA", u"Beta"}}) {
      fixture::XbeSpec xbe;
      xbe.title = title;
      fs::create_directories(Multi() / folder);
      fixture::WriteXbe(Multi() / folder / "default.xbe", xbe);
    }
    // The AGameLayout test checks that this exact text is still on disk after a refused build.
    WriteText(f.dir / "game.lyt", "D,\\,0,0\r\nF,\\default.xbe,8192,0\r\n");
  }
  fs::path Multi() const { return f.dir / "multi"; }
  // The builder opens from the Tools menu action and is then reached through LayoutFileTools.
  MultiGameBuilder& Open() {
    FindControl(f.Main(), QStringLiteral("mnuToolsMultiGameLayoutMaker"))->trigger();
    MultiGameBuilder* b = Tools().MultiGame();
    EXPECT_NE(b, nullptr);
    return *b;
  }
  template <typename T>
  static T* Child(QWidget& w, const char* name) {
    T* child = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // The folder choice yields two rows, the root XBE giving the disc title rather than a row; each
  // row is then selected and given game.lyt, which is what enables Build.
  void ChooseFolderAndLayouts(MultiGameBuilder& b) {
    f.ui.paths.push_back(QPath(Multi()));
    Child<ActionButton>(b, "cmdButton(0)")->click();
    ASSERT_EQ(b.Session().Rows().size(), 2u);
    for (int row = 0; row < 2; ++row) {
      b.SelectRow(row);
      f.ui.paths.push_back(QPath(f.dir / "game.lyt"));
      Child<ActionButton>(b, "cmdButton(1)")->click();
    }
  }
};

// Each folder button shows its folder, or says that no file manager could.
TEST_F(MultiGameWindow, FolderButtonsShowTheirFolderOrSayWhyNot) {
  MultiGameBuilder& b = Open();
  f.Context().settings->SetPreviousGameFolder(QPath(Multi()));
  f.Context().settings->SetPreviousLayoutFolder(QPath(f.dir.path()));
  const QString expected[] = {QPath(Multi()), QPath(f.dir.path())};
  for (int i = 0; i < 2; ++i) {
    const QString button = QStringLiteral("cmdBrowseFolder(%1)").arg(i);
    // Reset on each pass because the pass before left the shell refusing.
    f.shell.refuses = false;
    // Cleared so a successful open can be checked for producing no message.
    f.ui.messages.clear();
    Child<ActionButton>(b, button.toLatin1().constData())->click();
    ASSERT_FALSE(f.shell.opened.empty());
    // The shell is asked to explore the folder; button 0 shows the game folder and button 1 the
    // layout folder.
    EXPECT_EQ(f.shell.opened.back(), std::make_pair(QStringLiteral("explore"), expected[i]));
    EXPECT_TRUE(f.ui.messages.empty());

    // With the shell refusing, the button reports the failure in one message naming the folder.
    f.shell.refuses = true;
    Child<ActionButton>(b, button.toLatin1().constData())->click();
    ASSERT_EQ(f.ui.messages.size(), 1u) << i;
    EXPECT_EQ(f.ui.messages[0].text,
              QStringLiteral("No file manager could show the folder\r\n") + expected[i]);
  }
}

TEST_F(MultiGameWindow, FromTheToolsMenuToTheLayoutTheMainWindowOpens) {
  MultiGameBuilder& b = Open();
  EXPECT_TRUE(b.isVisible());
  // Like the editor, the builder disables the main window while it is open.
  EXPECT_FALSE(f.Main().isEnabled());
  EXPECT_EQ(b.windowTitle(), QStringLiteral("Multi-Game Layout Maker"));
  // The numbered instructions go to the log, not into the window.
  EXPECT_TRUE(f.Context().log->AllText().contains("4. Click 'Build' to create the layout."));
  EXPECT_EQ(Child<QLineEdit>(b, "txtGameFolder")->text(),
            QStringLiteral("Select a Multi-Game Folder..."));
  auto* build = Child<QPushButton>(b, "cmdBuild");
  EXPECT_FALSE(build->isEnabled());
  EXPECT_EQ(testing::AccessibilityProblems(&b), QStringList());

  f.ui.paths.push_back(QPath(Multi()));
  Child<ActionButton>(b, "cmdButton(0)")->click();
  ASSERT_EQ(b.Session().Rows().size(), 2u);
  // Two game folders were found, and the disc title is read from the root default.xbe.
  EXPECT_EQ(testing::ReadAccessible(Child<ValueLabel>(b, "lblGFolders")).value,
            QStringLiteral("2"));
  EXPECT_EQ(testing::ReadAccessible(Child<ValueLabel>(b, "lblGDiscTitle")).value,
            QStringLiteral("Menu"));
  // The first row is selected: its layout button shows.
  EXPECT_TRUE(Child<ActionButton>(b, "cmdButton(1)")->isVisible());
  f.ui.paths.push_back(QPath(f.dir / "game.lyt"));
  Child<ActionButton>(b, "cmdButton(1)")->click();
  ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
  // The suggested name joins the selected row's title and _Ntsc.lyt: Alpha gives Alpha_Ntsc.lyt.
  EXPECT_EQ(f.ui.fileDialogs[0].defaultName, QStringLiteral("Alpha_Ntsc.lyt"));
  // Beta still has no layout, so Build stays disabled.
  EXPECT_FALSE(build->isEnabled());
  // The pop-up lists layouts like the title, then the dialog.
  EXPECT_EQ(b.LayoutMenu()->actions().constLast()->text(), QStringLiteral("Select From Dialog..."));

  // Drag Beta onto Alpha's row: Beta first.
  QTreeView& games = b.Games();
  // Sized and exposed so visualRect gives real geometry for the drop point.
  b.resize(720, 460);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  // Beta's row is selected before the drag so that it is still the selected row after the move.
  b.SelectRow(1);
  // The test owns this MIME data; both events only point at it, so it is deleted after both have
  // been sent.
  QMimeData* data = games.model()->mimeData({games.model()->index(1, 0)});
  const QPoint at = games.visualRect(games.model()->index(0, 0)).center();
  QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(games.viewport(), &enter);
  // The view must accept the drag enter; otherwise the drop below would be ignored.
  ASSERT_TRUE(enter.isAccepted());
  QCoreApplication::sendEvent(games.viewport(), &drop);
  delete data;
  ASSERT_EQ(b.Session().Rows()[0].title, QStringLiteral("Beta"));
  f.ui.paths.push_back(QPath(f.dir / "game.lyt"));
  Child<ActionButton>(b, "cmdButton(1)")->click();  // Beta, still selected
  EXPECT_TRUE(build->isEnabled());
  const testing::AccessibleNode list = testing::ReadAccessible(&games);
  EXPECT_EQ(list.name, QStringLiteral("Game Folders"));
  EXPECT_EQ(testing::ReadAccessible(Child<ValueLabel>(b, "lblLayoutFile")).value,
            QStringLiteral("game.lyt"));
  EXPECT_EQ(testing::AccessibilityProblems(&b), QStringList());
  SaveShot(b, QStringLiteral("multigame"));

  const fs::path output = f.dir / "Multi.lyt";
  f.ui.paths.push_back(QPath(output));
  build->click();
  // Build closes the builder and opens the result afterwards, so both are waited for; the second
  // wait's result is ignored because the EXPECT after it checks the same condition.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Tools().MultiGame() == nullptr; }));
  (void)QTest::qWaitFor([&] { return Tools().Layout().Filename() == QPath(output); });
  EXPECT_EQ(Tools().Layout().Filename(), QPath(output));
  EXPECT_TRUE(f.Main().isEnabled());
  // The multi-game folder becomes the game folder of the main window's workspace.
  EXPECT_EQ(f.Main().Work().Game().Folder(), QPath(Multi()));
  EXPECT_EQ(Tools().Layout().FilenameOriginal(), QPath(output));
  const std::string text = testing::ReadAll(output);
  // The games are written in row order, so Beta, dragged to the top, is GAME 1.
  EXPECT_NE(text.find("# GAME  1     : Beta\r\n# GAME  2     : Alpha\r\n"), std::string::npos);
}

TEST_F(MultiGameWindow, ClosingTheMainWindowDuringABuildKeepsBothAndTheWork) {
  MultiGameBuilder& b = Open();
  ChooseFolderAndLayouts(b);
  // Starts true so that the check fails if the yield hook never runs.
  bool unloadedDuringBuild = true;
  // The session calls yield during the build; closing the main window at that point must not
  // unload settings.
  b.Session().yield = [this, &unloadedDuringBuild] {
    // As the title bar's close button does it.
    f.Main().windowHandle()->close();
    unloadedDuringBuild = f.Context().settings == nullptr;
  };
  f.ui.paths.push_back(QPath(f.dir / "Multi.lyt"));
  Child<QPushButton>(b, "cmdBuild")->click();
  // The close request cancelled the build instead: both windows stay, the log says Cancelled and
  // both rows are kept.
  EXPECT_FALSE(unloadedDuringBuild);
  ASSERT_NE(f.Context().settings, nullptr);
  EXPECT_TRUE(f.Main().isVisible());
  EXPECT_TRUE(b.isVisible());
  EXPECT_TRUE(f.Context().log->AllText().contains("Cancelled"));
  EXPECT_EQ(b.Session().Rows().size(), 2u);
}

TEST_F(MultiGameWindow, AGameLayoutChosenAsTheOutputIsRefusedWithOneMessage) {
  MultiGameBuilder& b = Open();
  ChooseFolderAndLayouts(b);
  // Records from the setup are cleared so the counts below cover only Build.
  f.ui.messages.clear();
  f.ui.fileDialogs.clear();
  f.ui.paths.push_back(QPath(f.dir / "game.lyt"));
  Child<QPushButton>(b, "cmdBuild")->click();
  ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
  // The save dialog does not confirm overwriting; the builder itself refuses the game's own layout
  // with one message.
  EXPECT_FALSE(f.ui.fileDialogs[0].confirmOverwrite) << "the dialog asks nothing itself";
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_TRUE(f.ui.messages[0].text.contains("[ERR_CANNOTOVERWRITE]"));
  // The refused target is left byte for byte as written in SetUp.
  EXPECT_EQ(testing::ReadAll(f.dir / "game.lyt"), "D,\\,0,0\r\nF,\\default.xbe,8192,0\r\n");
  EXPECT_TRUE(b.isVisible());
  EXPECT_TRUE(Child<QPushButton>(b, "cmdBuild")->isEnabled());
}

TEST_F(MultiGameWindow, ClosingDuringABuildOnlyCancelsIt) {
  MultiGameBuilder& b = Open();
  ChooseFolderAndLayouts(b);
  ASSERT_TRUE(Child<QPushButton>(b, "cmdBuild")->isEnabled());
  b.Session().yield = [&b] {
    // The folder frame is disabled while the build runs; the close request comes in the middle of
    // it.
    EXPECT_FALSE(b.findChild<QGroupBox*>(QStringLiteral("fraMultiGameFolder"))->isEnabled());
    b.close();
  };
  f.ui.paths.push_back(QPath(f.dir / "Multi.lyt"));
  Child<QPushButton>(b, "cmdBuild")->click();
  // Closing while busy only cancelled the build; the window stayed and the main window is still
  // disabled.
  EXPECT_TRUE(b.isVisible());
  EXPECT_FALSE(f.Main().isEnabled());
  EXPECT_TRUE(f.Context().log->AllText().contains("Cancelled"));
  EXPECT_TRUE(Child<QPushButton>(b, "cmdBuild")->isEnabled());
  // Not busy now: Cancel closes the window and the main window comes back.
  Child<QPushButton>(b, "cmdCancel")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Tools().MultiGame() == nullptr; }));
  EXPECT_TRUE(f.Main().isEnabled());
}

}  // namespace
}  // namespace tolvar
