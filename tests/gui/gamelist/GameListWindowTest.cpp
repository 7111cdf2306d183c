// SPDX-License-Identifier: MIT
// The game list window inside the real program against the emulated
// console: its rows and info frame, sorting by value, the OK rule, the row
// menu's seams, what it keeps in the configuration, the window read through
// its accessibility interface, and "Select From Xbox..." loading the chosen
// game into the Make ISO panel.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

#include "../remote/ConsoleEmulator.h"
#include "GameListTestSupport.h"
#include "gui/core/GameFolder.h"
#include "gui/core/Settings.h"
#include "gui/gamelist/GameListSession.h"
#include "gui/gamelist/GameListWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::gamelist {
namespace {

using testing::ConsoleEmulator;
using testing::ProgramFixture;

// Each test starts the whole program through ProgramFixture, builds the console drives with an
// extra Big game and the Empty folder, starts an emulator over them, and saves a profile for it
// that the workspace then loads as its active connection.
class GameListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_ = std::make_unique<ProgramFixture>();
    // A failed ASSERT ends SetUp early, and gtest then skips the test body.
    ASSERT_EQ(f_->Start(), StartupOutcome::kRunning);
    const auto drives = f_->dir / "drives";
    testing::MakeConsoleDrives(drives);
    // Twelve files: sorted as text it would come before the others' seven.
    fixture::TreeSpec tree;
    tree.files = 11;
    tree.folders = 1;
    fixture::XbeSpec big;
    big.title = u"Big Game";
    // The title ID the Big game's default.xbe is generated with.
    big.titleId = 0x42420001;
    fixture::MakeGameFolder(drives / "F" / "Games" / "Big", big, fixture::GenerateTree(tree));
    std::filesystem::create_directories(drives / "F" / "Games" / "Empty");
    emulator_ = std::make_unique<ConsoleEmulator>(drives);
    ASSERT_TRUE(emulator_->Running()) << emulator_->Failure().toStdString();

    // Made on the program's settings, so SaveConnection writes where LoadActiveConnection reads.
    ConnectionProfile profile(f_->Context().settings);
    profile.SetConnection(QStringLiteral("Test Xbox"));
    profile.SetIPAddress(QStringLiteral("127.0.0.1"));
    profile.SetPort(emulator_->FtpPort());
    profile.SetUserID(QStringLiteral("xbox"));
    profile.SetPassword(QStringLiteral("xbox"));
    profile.SetPassiveMode(true);
    profile.AddGameFolder(QStringLiteral("F:\\Games"));
    ASSERT_TRUE(profile.SaveConnection());
    Work().LoadActiveConnection();
  }

  Workspace& Work() { return f_->Main().Work(); }

  // Shows a window with the given actions, lists F:\Games and waits for its session; the default,
  // empty actions leave the row menu's entries disabled.
  std::unique_ptr<GameListWindow> Open(GameListActions actions = {}) {
    auto window =
        std::make_unique<GameListWindow>(f_->Context(), Work(), &f_->Main(), std::move(actions));
    window->show();
    window->ListGames(QStringLiteral("F:\\Games"));
    EXPECT_TRUE(testing::WaitUntilIdle(window->Session()));
    return window;
  }

  static QTreeWidget& Games(GameListWindow& window) {
    return *window.findChild<QTreeWidget*>(QStringLiteral("lvwGames"));
  }
  // Finds a row by the exact folder name in column 2; null when none matches.
  static QTreeWidgetItem* Row(GameListWindow& window, const char* folder) {
    const auto found = Games(window).findItems(QLatin1String(folder), Qt::MatchExactly, 2);
    return found.isEmpty() ? nullptr : found.first();
  }
  static QString Value(GameListWindow& window, const char* name) {
    return window.findChild<QLabel*>(QLatin1String(name))->text();
  }
  // Column texts in the current top-level order, used to check sorting.
  static QStringList Column(GameListWindow& window, int column) {
    QStringList texts;
    for (int i = 0; i < Games(window).topLevelItemCount(); ++i)
      texts << Games(window).topLevelItem(i)->text(column);
    return texts;
  }

  std::unique_ptr<ProgramFixture> f_;
  std::unique_ptr<ConsoleEmulator> emulator_;
};

TEST_F(GameListWindowTest, ListsTheGamesWithTitlesImagesAndFiguresAndReadsAsAScreenReaderDoes) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("TolvarGUI FTP"));
  // Demo, Other, Big and Empty.
  ASSERT_EQ(Games(*window).topLevelItemCount(), 4);
  QTreeWidgetItem* demo = Row(*window, "Demo");
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->text(0), QStringLiteral("Demo Game"));
  // The size column shows MB, while the info frame shows KB for the same game.
  EXPECT_TRUE(demo->text(1).endsWith(QStringLiteral(" MB")));
  EXPECT_EQ(demo->text(4), QStringLiteral("7"));
  // A folder without a game shows its folder name as title and a blank size.
  EXPECT_EQ(Row(*window, "Empty")->text(0), QStringLiteral("Empty"));
  EXPECT_TRUE(Row(*window, "Empty")->text(1).isEmpty());

  // Files sort by value: 7, 7, 12 (blank first), and back.
  Games(*window).sortByColumn(4, Qt::AscendingOrder);
  EXPECT_EQ(Column(*window, 2), (QStringList{"Empty", "Demo", "Other", "Big"}));
  Games(*window).sortByColumn(4, Qt::DescendingOrder);
  EXPECT_EQ(Column(*window, 2).first(), QStringLiteral("Big"));

  // A game without a title cannot be picked.
  auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
  // Selecting a row fills the info frame; a row without a title leaves OK disabled.
  Row(*window, "Empty")->setSelected(true);
  EXPECT_EQ(Value(*window, "lblTitle"), QStringLiteral("Title Unknown"));
  EXPECT_EQ(Value(*window, "lblSize"), QStringLiteral("Unknown"));
  EXPECT_FALSE(ok->isEnabled());

  Games(*window).clearSelection();
  Row(*window, "Demo")->setSelected(true);
  EXPECT_EQ(Value(*window, "lblTitle"), QStringLiteral("Demo Game"));
  EXPECT_EQ(Value(*window, "lblTitleID"), QStringLiteral("4D530004"));
  EXPECT_EQ(Value(*window, "lblFiles"), QStringLiteral("7"));
  EXPECT_TRUE(Value(*window, "lblSize").endsWith(QStringLiteral(" KB")));
  // The title image fetched during the listing is shown for the selected game.
  EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("picTitleImage"))->pixmap().isNull());
  EXPECT_TRUE(ok->isEnabled());

  // An empty list means the accessibility reading reported no problems.
  EXPECT_EQ(testing::AccessibilityProblems(window.get()), QStringList());
  testing::KeepScreenshot(*window, QStringLiteral("gamelist-titles-and-image"));

  ok->click();
  // OK accepts, and the Selected accessors give the picked row's folder, title and ID.
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(window->SelectedGameFolder(), QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(window->SelectedGameTitle(), QStringLiteral("Demo Game"));
  EXPECT_EQ(window->SelectedGameTitleID(), QStringLiteral("4D530004"));
}

// First with no actions: the toolbar buttons and every row menu entry stay disabled. Then with
// openExplorer and startDownload given: the folder button and each menu entry call them.
TEST_F(GameListWindowTest, RowMenuEntriesWithoutTheirWindowStayDisabledAndUseTheSeamsGiven) {
  {
    auto window = Open();
    for (const char* button : {"cmdEdit", "cmdAdd", "cmdDelete", "cmdBrowseFolder", "cmdShortcuts"})
      EXPECT_FALSE(window->findChild<QWidget*>(QLatin1String(button))->isEnabled()) << button;
    Row(*window, "Demo")->setSelected(true);
    window->ShowRowMenu(QPoint(0, 0));
    for (QAction* entry : window->RowMenu().actions())
      EXPECT_FALSE(entry->isEnabled() && !entry->isSeparator()) << entry->text().toStdString();
    window->RowMenu().hide();
    window->close();
  }
  QStringList opened;
  QString downloaded;
  GameListActions actions;
  // Records each call as the folder and the permissions in hex.
  actions.openExplorer = [&opened](QWidget*, const QString& folder, int permissions) {
    opened << folder + QStringLiteral(" %1").arg(permissions, 0, 16);
  };
  actions.startDownload = [&downloaded](QWidget*, const GameRecord& game) {
    downloaded = game.path + QLatin1Char(' ') + game.title;
  };
  auto window = Open(actions);
  // The folder button browses the games folder.
  auto* folderButton = window->findChild<QToolButton*>(QStringLiteral("cmdBrowseFolder"));
  ASSERT_TRUE(folderButton->isEnabled());
  folderButton->click();
  Row(*window, "Other")->setSelected(true);
  window->ShowRowMenu(QPoint(0, 0));
  for (QAction* entry : window->RowMenu().actions()) {
    if (!entry->isSeparator())
      entry->trigger();
  }
  window->RowMenu().hide();
  // The first call comes from the folder button, the other two from row menu entries, one of them
  // with an empty folder.
  EXPECT_EQ(opened, (QStringList{"F:\\Games 1f0", "F:\\Games\\Other 1f0", " 1f0"}));
  EXPECT_EQ(downloaded, QStringLiteral("F:\\Games\\Other Other Game"));
  window->close();
}

// A second profile on the same emulator with a missing folder and an empty one; picking it makes
// it active and saved, then each of its folders is listed.
TEST_F(GameListWindowTest, AnotherProfileBecomesTheActiveConnectionAndAFailureShowsItsMessage) {
  ConnectionProfile second(f_->Context().settings);
  second.SetConnection(QStringLiteral("Second Xbox"));
  second.SetIPAddress(QStringLiteral("127.0.0.1"));
  second.SetPort(emulator_->FtpPort());
  second.SetUserID(QStringLiteral("xbox"));
  second.SetPassword(QStringLiteral("xbox"));
  second.SetPassiveMode(true);
  second.AddGameFolder(QStringLiteral("F:\\Missing"));
  second.AddGameFolder(QStringLiteral("F:\\Games\\Empty"));
  ASSERT_TRUE(second.SaveConnection());

  auto window = Open();
  auto* profiles = window->findChild<QComboBox*>(QStringLiteral("cmbXbox"));
  auto* folders = window->findChild<QComboBox*>(QStringLiteral("cmbGameFolder"));
  ASSERT_EQ(profiles->count(), 2);
  EXPECT_EQ(profiles->currentText(), QStringLiteral("Test Xbox"));
  profiles->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand.
  emit profiles->activated(1);
  EXPECT_EQ(Work().ActiveConnection().Connection(), QStringLiteral("Second Xbox"));
  EXPECT_EQ(f_->Context().settings->ReadAttribute(QStringLiteral("/ftp/activeconnection"),
                                                  QStringLiteral("name"), QString()),
            QStringLiteral("Second Xbox"));
  // The folder box shows the second profile's two folders, and no listing runs until one is
  // picked.
  EXPECT_EQ(folders->count(), 2);
  EXPECT_EQ(Games(*window).topLevelItemCount(), 0);

  emit folders->activated(0);
  EXPECT_TRUE(testing::WaitUntilIdle(window->Session()));
  EXPECT_EQ(Games(*window).topLevelItemCount(), 0);
  // The task label names the failure.
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblTask"))->text(),
            QStringLiteral("FTP Directory Not Found"));
  EXPECT_EQ(testing::AccessibilityProblems(window.get()), QStringList());
  testing::KeepScreenshot(*window, QStringLiteral("gamelist-folder-not-found"));

  folders->setCurrentIndex(1);
  emit folders->activated(1);
  EXPECT_TRUE(testing::WaitUntilIdle(window->Session()));
  ASSERT_EQ(Games(*window).topLevelItemCount(), 1);
  // A folder with no subfolders shows one placeholder row, and selecting it leaves OK disabled.
  EXPECT_EQ(Games(*window).topLevelItem(0)->text(0), QStringLiteral("No Folders Found"));
  EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblTask"))->isHidden());
  Games(*window).topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
  window->close();
}

// Built without Open, since Open waits for the session to finish; closing while busy is refused,
// and the window closes on its own within 20 seconds once the title chain ends, having saved the
// cache.
TEST_F(GameListWindowTest, ClosingWhileTheTitlesRunDropsTheConnectionAndClosesAfterwards) {
  auto window =
      std::make_unique<GameListWindow>(f_->Context(), Work(), &f_->Main(), GameListActions{});
  window->show();
  window->ListGames(QStringLiteral("F:\\Games"));
  // The listing is shown; TITLES is under way.
  ASSERT_TRUE(window->Session().Busy());
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&window] { return !window->isVisible(); }, 20000));
  EXPECT_FALSE(window->Session().Busy());
  EXPECT_TRUE(std::filesystem::exists(f_->InstallFolder() / "Temp" / "xticache.bin"));
}

TEST_F(GameListWindowTest, ClosingKeepsTheCacheTheColumnsAndThePlace) {
  {
    auto window = Open();
    Games(*window).setColumnWidth(0, 150);
    window->close();
  }
  // Closing saved the title cache in the install folder's Temp.
  EXPECT_TRUE(std::filesystem::exists(f_->InstallFolder() / "Temp" / "xticache.bin"));
  const std::string configuration = f_->CloseAndReadConfiguration();
  // The width of 150 set above is stored as 2250, fifteen times the pixel value.
  EXPECT_NE(configuration.find("<columntitle width=\"2250\""), std::string::npos) << configuration;
  EXPECT_NE(configuration.find("<columnfiles width="), std::string::npos);
  // The position is searched from the frmmainftp tag onward.
  const auto at = configuration.find("<frmmainftp");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(configuration.find("<position ", at), std::string::npos);
}

// The Make ISO panel's game folder menu opens the game list, whose scripted dialog is cancelled,
// so nothing loads; LoadConsoleGameFolder then loads the chosen game directly, and a folder gone
// from the console leaves the earlier game folder and shows a message.
TEST_F(GameListWindowTest, AGamePickedOnTheConsoleBecomesTheMakeISOGameFolder) {
  MakeISOPanelController& panel = f_->Main().MakeJobs();
  // With a console to reach, the game folder pop-up offers the game list.
  panel.ShowGameFolderMenu(QPoint(0, 0));
  QAction* fromXbox =
      panel.GameFolderMenu().findChild<QAction*>(QStringLiteral("mnuGameFolderXbox"));
  ASSERT_TRUE(fromXbox);
  panel.GameFolderMenu().hide();
  ASSERT_TRUE(fromXbox->isEnabled());
  fromXbox->trigger();  // the scripted dialog is cancelled
  // The fixture's scripted interface records the object name of each dialog it runs; only the game
  // list was opened.
  EXPECT_EQ(f_->ui.dialogs, (std::vector<QString>{QStringLiteral("frmMainFTP")}));
  EXPECT_FALSE(Work().Game().FolderIsSet());

  ASSERT_TRUE(panel.LoadConsoleGameFolder(QStringLiteral("F:\\Games\\Demo"),
                                          QStringLiteral("Demo Game"), QStringLiteral("4D530004")));
  // The folder is on the console, not a local path.
  EXPECT_FALSE(Work().Game().FolderIsLocalPath());
  EXPECT_EQ(Work().Game().Folder(), QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(Work().Game().DiscTitle(), QStringLiteral("Demo Game"));
  EXPECT_TRUE(emulator_->Commands().contains(QStringLiteral("MAKE_FILE_TREE F:\\Games\\Demo")));
  // The description fetched with MAKE_FILE_TREE lands in the install folder's Temp.
  EXPECT_TRUE(std::filesystem::exists(f_->InstallFolder() / "Temp" / "gamefolderinfo.bin"));
  // A folder gone from the console keeps the game folder and says why.
  EXPECT_FALSE(panel.LoadConsoleGameFolder(QStringLiteral("F:\\Games\\Gone"),
                                           QStringLiteral("Gone"), QStringLiteral("00000001")));
  EXPECT_EQ(Work().Game().Folder(), QStringLiteral("F:\\Games\\Demo"));
  ASSERT_FALSE(f_->ui.messages.empty());
  EXPECT_EQ(f_->ui.messages.back().title, QStringLiteral("FTP Directory Not Found"));
}

}  // namespace
}  // namespace tolvar::gamelist
