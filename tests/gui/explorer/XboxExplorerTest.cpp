// SPDX-License-Identifier: MIT
// The Xbox explorer against the console emulator: each dashboard in both
// modes, picking a folder, downloads with the replace question, an
// unrecognised listing, a stalled transfer stopped, a hostile name refused,
// and the main window's entries.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/explorer/ConfirmReplace.h"
#include "gui/explorer/ConsoleFetch.h"
#include "gui/explorer/ExplorerSession.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/FtpClient.h"
#include "tests/gui/explorer/ExplorerTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ExplorerFixture;
using testing::QPath;

// Each test builds its own program and emulated drives; the helpers open an explorer and wait for
// it to go idle before the test inspects it.
class XboxExplorerTest : public ::testing::Test {
 protected:
  // Browse mode and start folder are set before Connect and before show, since the log-in starts
  // only once the window is shown.
  std::unique_ptr<XboxExplorer> Open(bool fileMode, const QString& start = {},
                                     int permissions = 0x1F0) {
    auto window = std::make_unique<XboxExplorer>(f_.program.Context(), *f_.profile);
    window->SetBrowseMode(fileMode, permissions);
    window->SetStartFolder(start);
    window->Connect();
    window->resize(900, 480);
    // The spy exists before show, so the first loadFinished is recorded however soon it comes.
    QSignalSpy loaded(window.get(), &XboxExplorer::loadFinished);
    window->show();
    // The log-in starts from a timer once shown; its listing ends within it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0; }, 20000));
    // loadFinished alone is not taken as idle: Settle also waits for the session to stop being
    // busy.
    Settle(*window);
    return window;
  }
  // An explorer on a console that stalls after 20,000 bytes, "big.bin"
  // chosen; `act` runs once, as soon as the first bytes of its download
  // arrive, and `acted` tells whether it did.
  std::unique_ptr<XboxExplorer> OpenOnAStallingFile(bool& acted,
                                                    std::function<void(XboxExplorer&)> act) {
    // 200,000 bytes is ten times the stall point, so the download is well under way when the
    // console stops sending.
    testing::WriteFile(f_.drives / "F" / "Files" / "big.bin", std::string(200000, 'x'));
    const fs::path target = f_.program.dir / "down";
    fs::create_directories(target);
    // The callers download with DownloadSelectionToPrevious, which uses this remembered folder.
    f_.program.Context().settings->SetPreviousDownloadFolder(QPath(target));
    f_.StartConsole({"--stall-after", "20000"});
    auto window = Open(true, QStringLiteral("F:\\Files"));
    window->SelectFiles({"big.bin"});
    XboxExplorer* shown = window.get();
    // The window is the connection's context, so the handler goes with it; `acted` is held by
    // reference and must outlive the window.
    QObject::connect(
        &window->Session().Ftp(), &remote::FtpClient::Progress, shown,
        [&acted, act, shown](int operation, int status, const QString&, qint64 count, qint64) {
          // Fires on the first fetch progress that carries bytes; `acted` keeps act to one run
          // however many reports follow.
          if (operation == remote::FtpOperation::kFetch && status == 1 && count > 0 && !acted) {
            acted = true;
            // act is deferred to the event loop, so stopping or closing happens after the Progress
            // handler has returned, not inside the FTP client's signal emission.
            QTimer::singleShot(0, shown, [act, shown] { act(*shown); });
          }
        });
    return window;
  }
  // Waits up to 20 seconds; a timeout is a non-fatal failure, so the test goes on and still
  // reports its later checks.
  static void Settle(XboxExplorer& window) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !window.Loading() && !window.Session().Busy(); }, 20000));
  }
  // Reads column 0 of one level only: the top-level rows, or the direct children of `parent`.
  static QStringList Texts(QTreeWidget& tree, QTreeWidgetItem* parent = nullptr) {
    QStringList texts;
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i)
      texts << (parent ? parent->child(i) : tree.topLevelItem(i))->text(0);
    return texts;
  }
  // The ASSERT stops only this helper, not the calling test, when the window cannot select the
  // key.
  void Select(XboxExplorer& window, const QString& key) {
    ASSERT_TRUE(window.SelectKey(key)) << key.toStdString();
    Settle(window);
  }

  ExplorerFixture f_;
};

TEST_F(XboxExplorerTest, EachDashboardInBothModes) {
  // driveKey is the tree key each dashboard is expected to give drive F: with a colon for
  // Avalaunch and without one for the others.
  struct Case {
    const char* dashboard;
    const char* name;
    const char* driveKey;
  };
  const Case kCases[] = {{"avalaunch", "Avalaunch", "/F:"},
                         {"unleashx", "UnleashX", "/F"},
                         {"evolutionx", "EvolutionX", "/F"},
                         {"unknown", "Unknown", "/F"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dashboard);
    // Replaces the previous case's console and profile with a fresh console for this dashboard.
    f_.StartConsole({"--dashboard", c.dashboard, "--free-space", "C=1234"});
    auto explorer = Open(true);
    EXPECT_EQ(explorer->windowTitle(), QStringLiteral("Xbox Explorer - Test Xbox"));
    EXPECT_EQ(explorer->StatusText(4), QString::fromUtf8(c.name));
    const QStringList rows = Texts(explorer->List());
    EXPECT_TRUE(rows.contains(QStringLiteral("C:")) && rows.contains(QStringLiteral("Z:")));
    EXPECT_EQ(explorer->StatusText(1), QString::number(rows.size()) + QStringLiteral(" objects"));
    EXPECT_EQ(explorer->StatusText(3), QStringLiteral("My Xbox"));
    // Free space of the first drive row: only the Avalaunch case expects a size in GB, and every
    // other dashboard expects "Unknown".
    const QString free = explorer->List().topLevelItem(0)->text(1);
    if (QLatin1String(c.dashboard) == QLatin1String("avalaunch")) {
      EXPECT_TRUE(free.endsWith(QStringLiteral("GB"))) << free.toStdString();
      ExplorerFixture::Shot(*explorer, QStringLiteral("explorer-drives"));
    } else {
      EXPECT_EQ(free, QStringLiteral("Unknown"));
    }
    EXPECT_TRUE(testing::AccessibilityProblems(explorer.get()).isEmpty())
        << testing::AccessibilityProblems(explorer.get()).join(", ").toStdString();
    // The Games node does not exist until its drive is selected, so the tree is filled in as
    // folders are opened.
    EXPECT_FALSE(explorer->NodeOf(QString::fromUtf8(c.driveKey) + QStringLiteral("/Games")));
    Select(*explorer, QString::fromUtf8(c.driveKey));
    Select(*explorer, QString::fromUtf8(c.driveKey) + QStringLiteral("/Games"));
    EXPECT_TRUE(Texts(explorer->List()).contains(QStringLiteral("readme.txt")));
    // Once F:\Games is open, the count carries the drive's free space and the location field names
    // the drive.
    EXPECT_TRUE(explorer->StatusText(1).startsWith(QStringLiteral("3 objects (Disk free space: ")));
    EXPECT_EQ(explorer->StatusText(3), QStringLiteral("F: Drive"));
    if (QLatin1String(c.dashboard) == QLatin1String("unleashx"))
      ExplorerFixture::Shot(*explorer, QStringLiteral("explorer"));
    explorer->close();

    auto folders = Open(false);
    EXPECT_EQ(folders->windowTitle(), QStringLiteral("Browse For Folder"));
    // Folder mode shows the drives as children of the top node. D:, X:, Y: and Z: are left out
    // there, although Z: appears in file mode.
    const QStringList drives = Texts(folders->Tree(), folders->Tree().topLevelItem(0));
    EXPECT_TRUE(drives.contains(QStringLiteral("F:")));
    for (const char* hidden : {"D:", "X:", "Y:", "Z:"})
      EXPECT_FALSE(drives.contains(QString::fromUtf8(hidden))) << hidden;
    EXPECT_TRUE(testing::AccessibilityProblems(folders.get()).isEmpty())
        << testing::AccessibilityProblems(folders.get()).join(", ").toStdString();
    folders->close();
  }
}

TEST_F(XboxExplorerTest, FolderModeReturnsTheChosenFolder) {
  f_.StartConsole({"--dashboard", "unleashx"});
  auto window = Open(false);
  auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
  EXPECT_FALSE(ok->isEnabled());  // the top node is no folder
  Select(*window, QStringLiteral("/F"));
  Select(*window, QStringLiteral("/F/Games"));
  // The chosen folder reaches the label in console form, with a drive letter and backslashes, not
  // as the tree key.
  EXPECT_EQ(
      testing::ReadAccessible(window->findChild<QWidget*>(QStringLiteral("lblSelected"))).value,
      QStringLiteral("F:\\Games"));
  ExplorerFixture::Shot(*window, QStringLiteral("folder-mode"));
  ok->click();
  // OK accepts the dialog and leaves the chosen folder readable afterwards.
  EXPECT_EQ(window->SelectedFolder(), QStringLiteral("F:\\Games"));
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(XboxExplorerTest, ThreeFilesWithNoToAll) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    testing::WriteFile(f_.drives / "F" / "Files" / name, std::string(3000, name[0]));
  const fs::path target = f_.program.dir / "down";
  testing::WriteFile(target / "b.txt", "old");
  f_.StartConsole();
  auto window = Open(true, QStringLiteral("F:\\Files"));
  window->SelectFiles({"a.txt", "b.txt", "c.txt"});
  f_.program.ui.paths.push_back(QPath(target));
  // One queued answer, for b.txt; a.txt and c.txt are written without a question.
  f_.program.ui.dialogResults.push_back(explorer::ReplaceAction::kNoToAll);
  window->DownloadSelection();
  Settle(*window);
  EXPECT_EQ(f_.program.ui.dialogs, std::vector<QString>({"frmConfirmReplace"}));
  EXPECT_EQ(testing::ReadFile(target / "a.txt"), std::string(3000, 'a'));
  EXPECT_EQ(testing::ReadFile(target / "b.txt"), "old");
  EXPECT_EQ(testing::ReadFile(target / "c.txt"), std::string(3000, 'c'));
  // A download folder chosen through the picker is remembered for the next download.
  EXPECT_EQ(f_.program.Context().settings->PreviousDownloadFolder(), QPath(target));
  EXPECT_TRUE(f_.program.ui.messages.empty());
  // 8.79 KB is the three files' total: 3 × 3000 = 9000 bytes, and 9000 / 1024 = 8.789.
  EXPECT_EQ(window->StatusText(2), QStringLiteral("8.79 KB"));  // the folder listed again

  // "...To" the remembered folder, a single file with the save dialog.
  window->SelectFiles({"a.txt"});
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("mnuDownloadTo"))->isEnabled());
  // A single file opens a save dialog instead of a folder picker, so the queued path is the file
  // name to save as.
  f_.program.ui.paths.push_back(QPath(target / "renamed.txt"));
  window->DownloadSelection();
  Settle(*window);
  EXPECT_EQ(testing::ReadFile(target / "renamed.txt"), std::string(3000, 'a'));
  // The filter is written as a description, a bar, and then the pattern.
  EXPECT_EQ(f_.program.ui.fileDialogs.back().filter, QStringLiteral("All files (*.*)|*.*"));

  // Column widths are written when the window closes; the 200-pixel column reads back as "3000"
  // under the form's column key.
  window->List().setColumnWidth(0, 200);
  window->close();
  EXPECT_EQ(
      f_.program.Context().settings->ReadAttribute(QStringLiteral("/forms/frmbrowseftp/columnfile"),
                                                   QStringLiteral("width"), QString()),
      QStringLiteral("3000"));
}

// A plain "No" skips that one file and asks again for the next; nothing runs
// while the question is open, so Stop is off then.
TEST_F(XboxExplorerTest, PlainNoSkipsOnlyThatFile) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    testing::WriteFile(f_.drives / "F" / "Files" / name, std::string(3000, name[0]));
  const fs::path target = f_.program.dir / "down";
  testing::WriteFile(target / "b.txt", "old b");
  testing::WriteFile(target / "c.txt", "old c");
  f_.StartConsole();
  auto window = Open(true, QStringLiteral("F:\\Files"));
  QAction* stop = window->findChild<QAction*>(QStringLiteral("cmdStop"));
  ASSERT_NE(stop, nullptr);
  EXPECT_FALSE(stop->isEnabled()) << "nothing runs";
  window->SelectFiles({"a.txt", "b.txt", "c.txt"});
  f_.program.ui.paths.push_back(QPath(target));
  // The first question (b.txt) gets No and the second (c.txt) gets Yes; a.txt is new and asks
  // nothing.
  std::vector<int> answers = {explorer::ReplaceAction::kNo, explorer::ReplaceAction::kYes};
  std::vector<bool> stopDuringQuestion;
  // Each replace question records whether Stop was on while it was open, then pops the next
  // answer.
  f_.program.ui.onDialog = [&](QDialog&) {
    stopDuringQuestion.push_back(stop->isEnabled());
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  window->DownloadSelection();
  Settle(*window);
  EXPECT_EQ(f_.program.ui.dialogs,
            std::vector<QString>({"frmConfirmReplace", "frmConfirmReplace"}));
  // Stop was off during both questions, and it is off again once the run ends.
  EXPECT_EQ(stopDuringQuestion, std::vector<bool>({false, false}));
  EXPECT_EQ(testing::ReadFile(target / "a.txt"), std::string(3000, 'a'));
  EXPECT_EQ(testing::ReadFile(target / "b.txt"), "old b") << "No keeps the file";
  EXPECT_EQ(testing::ReadFile(target / "c.txt"), std::string(3000, 'c')) << "Yes replaces it";
  EXPECT_FALSE(stop->isEnabled());
}

// While the log-in runs the status bar says so; afterwards the dashboard.
TEST_F(XboxExplorerTest, ConnectingIsShownWhileLoggingIn) {
  f_.StartConsole();
  // Built by hand rather than with Open, so the state handler is attached before show starts the
  // log-in.
  auto window = std::make_unique<XboxExplorer>(f_.program.Context(), *f_.profile);
  window->SetBrowseMode(true, 0x1F0);
  window->Connect();
  QString whileConnecting;
  // Reads the dashboard status field at the moment the FTP client enters the connecting state.
  QObject::connect(&window->Session().Ftp(), &remote::FtpClient::StateChanged, window.get(),
                   [&](int state) {
                     if (state == remote::FtpState::kConnecting)
                       whileConnecting = window->StatusText(4);
                   });
  QSignalSpy loaded(window.get(), &XboxExplorer::loadFinished);
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0; }, 20000));
  Settle(*window);
  EXPECT_EQ(whileConnecting, QStringLiteral("Connecting..."));
  // Without a --dashboard argument, the emulator's dashboard is shown as Avalaunch.
  EXPECT_EQ(window->StatusText(4), QStringLiteral("Avalaunch"));
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("cmdStop"))->isEnabled());
}

TEST_F(XboxExplorerTest, RefusedLogInShowsTheMessageInTheTree) {
  // The console refuses the log-in; Open still returns, because loadFinished is emitted anyway.
  f_.StartConsole({"--refuse-login"});
  auto window = Open(true);
  const QStringList rows = Texts(window->Tree());
  ASSERT_FALSE(rows.isEmpty());
  // The tree's first row is the bold error title, followed by bulleted hints such as the password
  // check.
  EXPECT_EQ(rows[0], QStringLiteral("FTP Connection Reset"));
  EXPECT_TRUE(window->Tree().topLevelItem(0)->font(0).bold());
  EXPECT_TRUE(rows.contains(QStringLiteral("\u2022 Xbox Password is correct")));
  EXPECT_EQ(window->StatusText(4), QStringLiteral("Disconnected"));
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("cmdStop"))->isEnabled())
      << "nothing runs after a refused log-in";
  EXPECT_TRUE(testing::AccessibilityProblems(window.get()).isEmpty());
}

TEST_F(XboxExplorerTest, UnrecognisedListingLeavesTheFolderUsable) {
  f_.StartConsole({"--listing-style", "dos"});
  auto window = Open(true, QStringLiteral("F:\\Games"));
  // With no --dashboard argument, the drive key carries a colon, as in the Avalaunch case.
  QTreeWidgetItem* node = window->NodeOf(QStringLiteral("/F:/Games"));
  ASSERT_TRUE(node);
  // The unparsed folder gets one message row as its only child and the same text in the status
  // bar, and the tree stays enabled so another folder can be chosen.
  EXPECT_EQ(Texts(window->Tree(), node), QStringList({"Unable to retrieve directory listing"}));
  EXPECT_EQ(window->StatusText(1), QStringLiteral("Unable to retrieve directory listing"));
  EXPECT_TRUE(window->Tree().isEnabled());
}

TEST_F(XboxExplorerTest, StalledTransferIsStopped) {
  bool stopped = false;
  bool stopOffered = false;
  // Once bytes have arrived, the deferred action notes whether Stop was enabled at that point and
  // then presses it.
  auto window = OpenOnAStallingFile(stopped, [&stopOffered](XboxExplorer& shown) {
    stopOffered = shown.findChild<QAction*>(QStringLiteral("cmdStop"))->isEnabled();
    shown.Stop();
  });
  window->DownloadSelectionToPrevious();
  Settle(*window);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(stopOffered) << "a transfer runs: Stop is on";
  // Exactly one message box appears, the cancellation, and no big.bin is left in the target.
  ASSERT_EQ(f_.program.ui.messages.size(), 1u);
  EXPECT_EQ(f_.program.ui.messages[0].text, QStringLiteral("Download Cancelled"));
  EXPECT_FALSE(fs::exists(f_.program.dir / "down" / "big.bin"));
}

TEST_F(XboxExplorerTest, HostileNamesAreShownAsErrorRowsOnly) {
  // A file whose name holds "..\" parts and a folder whose name holds a backslash, beside one
  // plain file.
  testing::WriteFile(f_.drives / "F" / "Files" / "..\\..\\evil.txt", "evil");
  testing::WriteFile(f_.drives / "F" / "Files" / "good.txt", "good");
  fs::create_directories(f_.drives / "F" / "Files" / "bad\\dir");
  const fs::path target = f_.program.dir / "down" / "inner";
  fs::create_directories(target);
  f_.StartConsole();
  auto window = Open(true, QStringLiteral("F:\\Files"));
  const QStringList rows = Texts(window->List());
  EXPECT_TRUE(rows.contains(QStringLiteral("good.txt")));
  // Both refused names appear in the list as error rows; among F:\Files' children, the tree shows
  // only the refused folder.
  EXPECT_EQ(rows.filter(QStringLiteral("Name refused: ")).size(), 2)
      << rows.join("|").toStdString();
  const QStringList nodes = Texts(window->Tree(), window->NodeOf(QStringLiteral("/F:/Files")));
  EXPECT_EQ(nodes.filter(QStringLiteral("Name refused: bad\\dir")).size(), 1);
  ExplorerFixture::Shot(*window, QStringLiteral("explorer-refused"));

  window->List().selectAll();  // error rows cannot be selected: one file, the save dialog
  f_.program.ui.paths.push_back(QPath(target / "good.txt"));
  window->DownloadSelection();
  Settle(*window);
  // Only good.txt is written, and the target holds that single entry, with no evil.txt above it
  // either.
  EXPECT_EQ(testing::ReadFile(target / "good.txt"), "good");
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(f_.program.dir / "evil.txt"));
}

TEST_F(XboxExplorerTest, XbeTitlesAreAskedOnce) {
  explorer::ClearXbeTitles();  // the cache lives as long as the process
  f_.StartConsole();
  auto window = Open(true);
  const QString first = window->Session().XbeTitle(QStringLiteral("F:\\Games\\Demo\\default.xbe"));
  // The same path in another letter case is answered from the cache, so the console sees one
  // XBENAME command in all.
  const QString again = window->Session().XbeTitle(QStringLiteral("f:\\games\\demo\\DEFAULT.XBE"));
  EXPECT_EQ(first, QStringLiteral("Demo Game"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(f_.console->Commands().filter(QStringLiteral("XBENAME")).size(), 1);
}

TEST_F(XboxExplorerTest, GameFolderChoiceAndHistory) {
  f_.StartConsole();
  auto window = Open(true, QString(), 0x30);
  Select(*window, QStringLiteral("/F:"));
  Select(*window, QStringLiteral("/F:/Games"));
  // Back returns the tree's current item to the drive, whose key is held in column 0's user-role
  // data; Forward then goes to Games again.
  window->GoBack();
  Settle(*window);
  EXPECT_EQ(window->Tree().currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("/F:"));
  window->GoForward();
  Settle(*window);
  window->SelectFiles({"Demo"});
  // For the folder Demo, the window fills FolderRequest: its console path, the title read from its
  // XBE, and the folder name as the suggested name.
  window->DownloadSelection();
  EXPECT_TRUE(window->DownloadFolder());
  EXPECT_EQ(window->FolderRequest().folder, QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(window->FolderRequest().title, QStringLiteral("Demo Game"));
  EXPECT_EQ(window->FolderRequest().suggestedName, QStringLiteral("Demo"));
}

TEST_F(XboxExplorerTest, ConfirmReplaceReadsAndAnswers) {
  const fs::path existing = f_.program.dir / "old.lyt";
  testing::WriteFile(existing, std::string(2048, 'o'));
  ConfirmReplace dialog;
  // The existing file is 2048 bytes, so the old-size label shows 2048 / 1024 = "2.00 KB", not the
  // 512 passed in.
  dialog.SetFilename(QPath(existing), 512, QDateTime(QDate(2004, 1, 2), QTime(23, 30)));
  dialog.show();
  EXPECT_TRUE(testing::AccessibilityProblems(&dialog).isEmpty())
      << testing::AccessibilityProblems(&dialog).join(", ").toStdString();
  EXPECT_EQ(testing::ReadAccessible(dialog.findChild<QWidget*>(QStringLiteral("lblOldSize"))).value,
            QStringLiteral("2.00 KB"));
  ExplorerFixture::Shot(dialog, QStringLiteral("confirm-replace"));
  dialog.findChild<QPushButton*>(QStringLiteral("cmdNoToAll"))->click();
  // The No to All button ends the dialog with kNoToAll as its result code.
  EXPECT_EQ(dialog.result(), explorer::ReplaceAction::kNoToAll);
}

TEST_F(XboxExplorerTest, ClosingDuringAStalledTransferDropsIt) {
  bool closing = false;
  // The window is closed from the deferred action while the transfer is stalled.
  auto window = OpenOnAStallingFile(closing, [](XboxExplorer& shown) { shown.close(); });
  window->DownloadSelectionToPrevious();
  EXPECT_TRUE(closing);
  // The close completes within 10 seconds without any message box, and no big.bin is left behind.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
  EXPECT_TRUE(f_.program.ui.messages.empty());
  EXPECT_FALSE(fs::exists(f_.program.dir / "down" / "big.bin"));
}

// The main window's Xbox entries follow the active profile's address.
TEST(XboxEntriesTest, OpenTheExplorerAndTheLayoutDownload) {
  // The shipped configuration with one connection, "Den", added before the closing ftp tag; it
  // gives the profile an address and a layout folder.
  testing::ProgramFixture program(testing::ShippedConfigurationWith(
      "</ftp>",
      "<connection name=\"Den\"><ipaddress>127.0.0.1</ipaddress>"
      "<layoutfolder>E:\\Layouts</layoutfolder></connection></ftp>"));
  ASSERT_EQ(program.Start(), StartupOutcome::kRunning);
  MainWindow& main = program.Main();
  const auto Entry = [&main](const char* name) {
    return main.findChild<QAction*>(QString::fromUtf8(name));
  };
  for (const char* name : {"mnuToolsXboxExplorer", "mnuXboxExplorer", "mnuToolsDownloadLayouts",
                           "mnuXboxDownloadLayouts"})
    EXPECT_TRUE(Entry(name) && Entry(name)->isEnabled()) << name;
  EXPECT_TRUE(main.findChild<QMenu*>(QStringLiteral("mnuXboxBrowse"))->isEnabled());
  Entry("mnuToolsXboxExplorer")->trigger();
  // The first entry of the Browse submenu opens the explorer as well.
  Entry("mnuXboxBrowseFolder(0)")->trigger();
  Entry("mnuToolsDownloadLayouts")->trigger();
  // Each window opened is recorded by its form name, in order.
  EXPECT_EQ(program.ui.dialogs,
            std::vector<QString>({"frmBrowseFTP", "frmBrowseFTP", "frmDownloadLayouts"}));
  // Opening the layout download writes its first instruction to the log.
  EXPECT_TRUE(program.Context().log->AllText().contains(
      QStringLiteral("1. Select a layout folder to download from.")));

  // Without the added connection, the explorer entry is off.
  testing::ProgramFixture bare;
  ASSERT_EQ(bare.Start(), StartupOutcome::kRunning);
  EXPECT_FALSE(
      bare.Main().findChild<QAction*>(QStringLiteral("mnuToolsXboxExplorer"))->isEnabled());
}

}  // namespace
}  // namespace tolvar
