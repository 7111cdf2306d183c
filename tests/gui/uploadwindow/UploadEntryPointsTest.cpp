// SPDX-License-Identifier: MIT
// Where an upload starts: the Xbox explorer's Upload... (menu and Ctrl+U)
// and a local folder or image dropped on a console folder, the game list's
// Upload Game...; each off while nothing can take an upload.
#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/explorer/ExplorerSession.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/gamelist/GameListSession.h"
#include "gui/gamelist/GameListWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/explorer/ExplorerTestSupport.h"
#include "tests/gui/gamelist/GameListTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;

// Opens an Xbox explorer against the console emulator and records, in call order, each upload
// request the window hands to its hook.
class UploadEntryPointsTest : public ::testing::Test {
 protected:
  using Request = std::pair<QString, QString>;  // console folder, local source

  // Starts the emulator and an explorer, installing the upload hook only when withUpload is set,
  // so without it the hook stays empty. It then waits up to 20 s for the first load and for the
  // session to go idle.
  std::unique_ptr<XboxExplorer> OpenExplorer(bool withUpload) {
    f_.StartConsole();
    EXPECT_TRUE(f_.console->Running());
    auto window = std::make_unique<XboxExplorer>(f_.program.Context(), *f_.profile);
    window->SetBrowseMode(true, 0x1F0);
    ExplorerHooks hooks;
    if (withUpload)
      hooks.upload = [this](const QString& folder, const QString& source, QWidget*) {
        requests_.push_back({folder, source});
      };
    window->SetHooks(hooks);
    window->Connect();
    // Found by object name; EXPECT_NE reports a missing action before the test goes on to use it.
    upload_ = window->findChild<QAction*>(QStringLiteral("mnuUpload"));
    EXPECT_NE(upload_, nullptr);
    // Not logged in yet: nothing can take an upload.
    EXPECT_FALSE(upload_->isEnabled());
    window->resize(900, 480);
    // The spy is made before show() so a load that finishes at once is still counted.
    QSignalSpy loaded(window.get(), &XboxExplorer::loadFinished);
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0; }, 20000));
    Settle(*window);
    return window;
  }

  // Waits until neither the window is loading nor its session is busy; either one alone could
  // still change what the list shows or which actions are on.
  static void Settle(XboxExplorer& window) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !window.Loading() && !window.Session().Busy(); }, 20000));
  }

  // Drags `path` over `view` to `at` and drops it there; true when accepted.
  static bool Drop(QAbstractItemView& view, const QPoint& at, const QString& path) {
    // The mime data lives on the stack, which is enough because sendEvent delivers each event
    // before returning.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // A refused drag move ends the attempt without any drop event being sent, so the hook can
    // never be called.
    if (!move.isAccepted())
      return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    return drop.isAccepted();
  }

  // Centre of the one row whose text matches exactly; if there is no such row it returns a null
  // point after the failed expectation has been recorded.
  static QPoint RowAt(QTreeWidget& list, const QString& text) {
    const QList<QTreeWidgetItem*> rows = list.findItems(text, Qt::MatchExactly);
    EXPECT_EQ(rows.size(), 1) << text.toStdString();
    return rows.isEmpty() ? QPoint() : list.visualItemRect(rows[0]).center();
  }

  testing::ExplorerFixture f_;
  QAction* upload_ = nullptr;
  // One entry per hook call, with an empty source for uploads started by command.
  std::vector<Request> requests_;
};

TEST_F(UploadEntryPointsTest, ExplorerUploadCommand) {
  auto explorer = OpenExplorer(true);
  ASSERT_TRUE(explorer->SelectKey(QStringLiteral("/F:")));
  Settle(*explorer);
  // The drive's folder list shows Games: with it selected, into it.
  explorer->SelectFiles({"Games"});
  EXPECT_TRUE(upload_->isEnabled());
  // With Games selected the request goes into F:\Games, and a command gives no local source.
  upload_->trigger();
  // No row selected: into the folder shown, from the keyboard.
  explorer->SelectFiles({});
  // The window must be active before Ctrl+U, or the key press would not reach its shortcut.
  explorer->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(explorer.get()));
  QTest::keyClick(&explorer->List(), Qt::Key_U, Qt::ControlModifier);
  // First the selected Games folder, then, with nothing selected, the F: drive that was shown.
  EXPECT_EQ(requests_, (std::vector<Request>{{"F:\\Games", ""}, {"F:\\", ""}}));

  // The DVD drive and the list of drives take nothing.
  ASSERT_TRUE(explorer->SelectKey(QStringLiteral("/D:")));
  Settle(*explorer);
  EXPECT_FALSE(upload_->isEnabled());
  ASSERT_TRUE(explorer->SelectKey(QStringLiteral("/")));
  Settle(*explorer);
  explorer->SelectFiles({});
  EXPECT_FALSE(upload_->isEnabled());
  EXPECT_EQ(testing::AccessibilityProblems(explorer.get()), QStringList());
}

// With no upload hook, both the command and dropping onto a folder row are refused, and no request
// is recorded.
TEST_F(UploadEntryPointsTest, ExplorerWithoutUploadOffersNone) {
  auto explorer = OpenExplorer(false);
  ASSERT_TRUE(explorer->SelectKey(QStringLiteral("/F:")));
  Settle(*explorer);
  EXPECT_FALSE(upload_->isEnabled());
  EXPECT_FALSE(
      Drop(explorer->List(), RowAt(explorer->List(), "Games"), QPath(f_.program.dir.path())));
  EXPECT_TRUE(requests_.empty());
}

TEST_F(UploadEntryPointsTest, DroppingOnAConsoleFolder) {
  auto explorer = OpenExplorer(true);
  // F: and then F:\Games are opened in turn, so the list shows Demo, Other and readme.txt.
  for (const char* key : {"/F:", "/F:/Games"}) {
    ASSERT_TRUE(explorer->SelectKey(QLatin1String(key)));
    Settle(*explorer);
  }
  const fs::path game = f_.program.dir / "pc" / "Game";
  fs::create_directories(game);
  // Game.iso is 2048 zero bytes; notes.txt is the plain file that is expected to be refused.
  testing::WriteFile(f_.program.dir / "pc" / "Game.iso", std::string(2048, '\0'));
  testing::WriteFile(f_.program.dir / "pc" / "notes.txt", "notes");
  QTreeWidget& list = explorer->List();
  // On a folder row: into that folder; a folder or an image may come.
  EXPECT_TRUE(Drop(list, RowAt(list, "Demo"), QPath(game)));
  EXPECT_TRUE(Drop(list, RowAt(list, "Other"), QPath(f_.program.dir / "pc" / "Game.iso")));
  // On a file row: into the folder shown.
  EXPECT_TRUE(Drop(list, RowAt(list, "readme.txt"), QPath(game)));
  // On the tree's node of a folder.
  QTreeWidgetItem* node = explorer->NodeOf(QStringLiteral("/F:/Games"));
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(Drop(explorer->Tree(), explorer->Tree().visualItemRect(node).center(), QPath(game)));
  // Anything else is refused.
  EXPECT_FALSE(Drop(list, RowAt(list, "Demo"), QPath(f_.program.dir / "pc" / "notes.txt")));
  // One request per accepted drop, in drop order; both the file row and the tree node resolve to
  // F:\Games itself.
  EXPECT_EQ(requests_,
            (std::vector<Request>{{"F:\\Games\\Demo", QPath(game)},
                                  {"F:\\Games\\Other", QPath(f_.program.dir / "pc" / "Game.iso")},
                                  {"F:\\Games", QPath(game)},
                                  {"F:\\Games", QPath(game)}}));
}

// Points the active profile at the emulator with F:\Games as its only game folder, then opens the
// game list once without and once with an upload action.
TEST_F(UploadEntryPointsTest, GameListUploadGame) {
  f_.StartConsole();
  Workspace& work = f_.program.Main().Work();
  ConnectionProfile& profile = work.ActiveConnection();
  profile.SetConnection(QStringLiteral("Test Xbox"));
  profile.SetIPAddress(QStringLiteral("127.0.0.1"));
  profile.SetPort(f_.console->FtpPort());
  profile.SetUserID(QStringLiteral("xbox"));
  profile.SetPassword(QStringLiteral("xbox"));
  profile.SetPassiveMode(true);
  profile.ClearGameFolders();
  profile.AddGameFolder(QStringLiteral("F:\\Games"));
  ASSERT_TRUE(profile.SaveConnection());

  for (bool withUpload : {false, true}) {
    SCOPED_TRACE(withUpload);
    gamelist::GameListActions actions;
    // startUpload reports success at once through done(true), which lets the list go on to its
    // refresh.
    if (withUpload)
      actions.startUpload = [this](QWidget*, const QString& folder,
                                   std::function<void(bool)> done) {
        requests_.push_back({folder, QString()});
        done(true);
      };
    gamelist::GameListWindow window(f_.program.Context(), work, &f_.program.Main(), actions);
    window.show();
    window.ListGames(QStringLiteral("F:\\Games"));
    ASSERT_TRUE(testing::WaitUntilIdle(window.Session()));
    // Upload Game is enabled only when an upload action is supplied.
    EXPECT_EQ(window.UploadButton().isEnabled(), withUpload);
    EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList());
    if (withUpload) {
      ASSERT_TRUE(testing::DoAccessibleAction(&window.UploadButton(), QStringLiteral("Press")));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !requests_.empty(); }));
      // The folder is listed again to show what arrived.
      ASSERT_TRUE(testing::WaitUntilIdle(window.Session()));
    }
  }
  // Only the pass with the action records a request: the listed folder, with an empty source.
  EXPECT_EQ(requests_, (std::vector<Request>{{"F:\\Games", ""}}));
}

}  // namespace
}  // namespace tolvar
