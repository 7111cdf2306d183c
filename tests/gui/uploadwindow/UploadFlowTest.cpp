// SPDX-License-Identifier: MIT
// The upload flow through its windows against the console emulator: a game
// folder arrives byte-identical under each dashboard (and is compared by
// MD5 where the dashboard can), so do an XDVDFS image, a CSO and a layout's
// files, each named after the game's title; a name the console cannot hold
// stops it before anything is sent; an existing target asks Replace, Merge
// or Cancel and each does what it says; a stop, a full disk and a dropped
// connection leave only whole files, and the log says which.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "gui/core/LogModel.h"
#include "gui/download/DownloadProgressWindow.h"
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/uploadwindow/UploadCheckWindow.h"
#include "gui/uploadwindow/UploadFlow.h"
#include "gui/uploadwindow/UploadOptionsWindow.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/download/DownloadTestSupport.h"
#include "tests/gui/explorer/ExplorerTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::uploadwindow {
namespace {

namespace fs = std::filesystem;
using testing::QPath;
using testing::TreeOf;
using testing::WaitFor;

// The only game folder set in the profile, and the folder every upload goes into.
const QString kGames = QStringLiteral("F:\\Games");

// Drives UploadFlow against the console emulator; the completion callback sets ended_ and
// arrived_, which each test resets before a new case.
class UploadFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The digest library lies beside the program.
    fs::copy_file(TOLVAR_BIN_DIR "/libtolvarmd5.so",
                  f_.program.InstallFolder() / "libtolvarmd5.so");
  }

  // Starts the emulator with args and points the active profile at its FTP port in passive mode. A
  // new UploadFlow is made each time, which destroys the previous one, so every loop case starts
  // from a fresh flow.
  void StartConsole(const QStringList& args = {}) {
    f_.StartConsole(args);
    ASSERT_TRUE(f_.console->Running()) << f_.console->Failure().toStdString();
    ConnectionProfile& p = f_.program.Main().Work().ActiveConnection();
    p.SetConnection(QStringLiteral("Test Xbox"));
    p.SetIPAddress(QStringLiteral("127.0.0.1"));
    p.SetPort(f_.console->FtpPort());
    p.SetUserID(QStringLiteral("xbox"));
    p.SetPassword(QStringLiteral("xbox"));
    p.SetPassiveMode(true);
    p.ClearGameFolders();
    p.AddGameFolder(kGames);
    flow_ = std::make_unique<UploadFlow>(f_.program.Context(), f_.program.Main().Work(),
                                         f_.program.Main());
  }

  // A game folder on this computer: default.xbe titled `title`, nested
  // folders, an empty file and files of many sizes.
  QString LocalGame(const std::string& name, const std::u16string& title, uint32_t seed = 3) {
    fixture::XbeSpec xbe;
    xbe.title = title;
    fixture::TreeSpec tree;
    // 24 files in 5 folders of up to 300000 bytes each, with contents that depend on seed;
    // different seeds give different games.
    tree.files = 24;
    tree.folders = 5;
    tree.maxSize = 300000;
    tree.seed = seed;
    const fs::path root = f_.program.dir / "pc" / name;
    fixture::MakeGameFolder(root, xbe, fixture::GenerateTree(tree));
    // An extra empty file, so a zero-length upload is always part of the tree.
    testing::WriteFile(root / "media" / "empty.bin", "");
    return QPath(root);
  }

  // The emulator's host directory that backs F:\Games\name, read to compare what arrived.
  QString ConsoleHost(const QString& name) const {
    return QPath(f_.drives / "F" / "Games" / name.toStdString());
  }

  // Polls until the flow's current window is a visible Window. On timeout it returns whatever the
  // last poll saw, which may be null.
  template <class Window>
  Window* Current() {
    Window* window = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      window = qobject_cast<Window*>(flow_->CurrentWindow());
      return window != nullptr && window->isVisible();
    }));
    return window;
  }

  // Starts an upload of `source` into F:\Games and confirms the options
  // (with `name` typed when given); the checks window that follows.
  UploadCheckWindow* RunToChecks(const QString& source, const QString& name = {},
                                 const QString& gameFolder = {}) {
    // The callback records that the flow ended and whether the files arrived.
    flow_->StartUpload(&f_.program.Main(), kGames, source, [this](bool ok) {
      ended_ = true;
      arrived_ = ok;
    });
    auto* options = Current<UploadOptionsWindow>();
    if (!options)
      return nullptr;
    EXPECT_EQ(testing::AccessibilityProblems(options), QStringList());
    testing::KeepScreenshot(*options, QStringLiteral("upload-options"));
    // A game folder is given only for layouts; a typed name overrides the one taken from the
    // title.
    if (!gameFolder.isEmpty())
      options->SetGameFolder(gameFolder);
    if (!name.isEmpty())
      options->SetFolderName(name);
    EXPECT_TRUE(options->UploadButton()->isEnabled());
    options->UploadButton()->click();
    return Current<UploadCheckWindow>();
  }

  // Presses `button` of the checks window and waits for the flow to end.
  void Finish(QPushButton* button) {
    ASSERT_TRUE(button->isVisible());
    button->click();
    // The progress window may already be current right after the click. The close delay is set
    // here, and again on every poll, so that a window that appears later also closes within 10 ms.
    if (auto* progress = qobject_cast<download::DownloadProgressWindow*>(flow_->CurrentWindow())) {
      progress->SetCloseDelay(10);
      EXPECT_EQ(progress->windowTitle(), QStringLiteral("Upload to Xbox"));
    }
    bool shot = false;
    ASSERT_TRUE(WaitFor(
        [&] {
          if (auto* progress =
                  qobject_cast<download::DownloadProgressWindow*>(flow_->CurrentWindow())) {
            progress->SetCloseDelay(10);
            // The window as it is while files go.
            auto* left = progress->findChild<QLabel*>(QStringLiteral("lblSizeRemaining"));
            auto* total = progress->findChild<QLabel*>(QStringLiteral("lblTotalSize"));
            // One screenshot, taken mid-transfer: some bytes have gone (remaining differs from
            // total) but not all of them (remaining is not 0.0 MB).
            if (!shot && left && total && !left->text().isEmpty() &&
                left->text() != total->text() && left->text() != QStringLiteral("0.0 MB")) {
              shot = true;
              EXPECT_EQ(testing::AccessibilityProblems(progress), QStringList());
              testing::KeepScreenshot(*progress, QStringLiteral("upload-progress"));
            }
          }
          // Finished only when the flow's callback has run, with up to 60 s allowed.
          return ended_;
        },
        60000));
  }

  // Only commands that change the console's disk are kept (store, make folder, rename, delete
  // file, delete folder), so an empty list means nothing was written.
  QStringList Sent() const {
    QStringList sent;
    for (const QString& command : f_.console->Commands())
      if (command.startsWith(QLatin1String("STOR")) || command.startsWith(QLatin1String("MKD")) ||
          command.startsWith(QLatin1String("RNTO")) || command.startsWith(QLatin1String("DELE")) ||
          command.startsWith(QLatin1String("RMD")))
        sent << command;
    return sent;
  }

  QStringList Log() {
    QStringList texts;
    for (const LogEntry& e : f_.program.Context().log->entries())
      texts << e.text;
    return texts;
  }

  testing::ExplorerFixture f_;
  std::unique_ptr<UploadFlow> flow_;
  bool ended_ = false;
  bool arrived_ = false;
};

TEST_F(UploadFlowTest, AGameFolderArrivesWholeUnderEachDashboardAndAPlainServer) {
  const QString local = LocalGame("Local Game", u"Upload Test: Game");
  const struct {
    const char* dashboard;
    QStringList args;
    bool md5;
  } cases[] = {{"avalaunch", {"--dashboard", "avalaunch"}, true},
               {"unleashx", {"--dashboard", "unleashx"}, true},
               {"evolutionx", {"--dashboard", "evolutionx"}, false},
               {"plain", {"--plain"}, false}};  // a plain FTP server
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dashboard);
    ended_ = arrived_ = false;
    StartConsole(c.args);
    // Pre-queues the answer to the flow's next question; kYes is given only where the dashboard
    // can compare MD5, and those cases then expect the verification in the log.
    f_.program.ui.answers.push_back(c.md5 ? MsgResult::kYes : MsgResult::kNo);
    UploadCheckWindow* checks = RunToChecks(local);
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->Problems()->topLevelItemCount(), 0);
    testing::KeepScreenshot(*checks, QStringLiteral("upload-checks-") + c.dashboard);
    Finish(checks->UploadButton());
    EXPECT_TRUE(arrived_);
    // Named after the title, cleaned for the console.
    EXPECT_EQ(TreeOf(ConsoleHost("Upload Test Game")), TreeOf(local));
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Upload Results...")));
    if (c.md5) {
      // Verification follows the upload, so the test waits until the flow has no window left
      // before reading its log.
      ASSERT_TRUE(WaitFor([&] { return flow_->CurrentWindow() == nullptr; }));
      EXPECT_TRUE(Log().contains(QStringLiteral("Verifying MD5...")));
      EXPECT_EQ(Log().last(), QStringLiteral("OK"));
    }
    // Removed so the next dashboard's case finds no existing target, which would otherwise hide
    // Upload.
    fs::remove_all(ConsoleHost("Upload Test Game").toStdString());
  }
}

TEST_F(UploadFlowTest, ImagesAndLayoutsArriveWhole) {
  fixture::XbeSpec xbe;
  xbe.title = u"Disc: Game";
  fixture::TreeSpec treeSpec;
  treeSpec.files = 30;
  treeSpec.folders = 6;
  treeSpec.maxSize = 200000;
  const fixture::Tree tree = fixture::GenerateTree(treeSpec);
  const fs::path game = f_.program.dir / "pc" / "Disc";
  fixture::MakeGameFolder(game, xbe, tree);
  testing::WriteFile(f_.program.dir / "pc" / "Disc.lyt", fixture::MakeLayoutText(tree));
  for (const char* image : {"Disc.iso", "Disc.cso"}) {
    // Builds the XDVDFS image and the CSO from the same game folder with ironloom, so all three
    // sources describe one tree.
    const auto built =
        testing::RunProgram("ironloom", {game.string(), (f_.program.dir / "pc" / image).string()});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
  }
  const struct {
    const char* source;
    bool layout;
  } cases[] = {{"Disc.iso", false}, {"Disc.cso", false}, {"Disc.lyt", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ended_ = arrived_ = false;
    StartConsole();
    f_.program.ui.answers.push_back(MsgResult::kNo);
    // A layout lists files but does not hold them, so it also needs the local game folder; images
    // carry their own files.
    UploadCheckWindow* checks = RunToChecks(QPath(f_.program.dir / "pc" / c.source), {},
                                            c.layout ? QPath(game) : QString());
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->Problems()->topLevelItemCount(), 0);
    Finish(checks->UploadButton());
    EXPECT_TRUE(arrived_);
    // Named after the title inside the image or the layout's game folder.
    EXPECT_EQ(TreeOf(ConsoleHost("Disc Game")), TreeOf(QPath(game)));
    // Removed so the next source's case finds no existing target.
    fs::remove_all(ConsoleHost("Disc Game").toStdString());
  }
}

TEST_F(UploadFlowTest, ANameTheConsoleCannotHoldStopsItBeforeAnythingIsSent) {
  const QString local = LocalGame("Refused", u"Refused Game");
  // A name with '+' is added to an otherwise valid game, giving exactly one refused path.
  testing::WriteFile(fs::path(local.toStdString()) / "media" / "a+b.bik", "x");
  StartConsole();
  UploadCheckWindow* checks = RunToChecks(local);
  ASSERT_NE(checks, nullptr);
  EXPECT_FALSE(checks->UploadButton()->isVisible());
  ASSERT_EQ(checks->Problems()->topLevelItemCount(), 1);
  EXPECT_EQ(checks->Problems()->topLevelItem(0)->text(0), QStringLiteral("media/a+b.bik"));
  testing::KeepScreenshot(*checks, QStringLiteral("upload-checks-refused"));
  checks->CancelButton()->click();
  ASSERT_TRUE(WaitFor([&] { return ended_; }));
  EXPECT_FALSE(arrived_);
  // Cancelling from the checks window sends no disk-changing command and creates no folder.
  EXPECT_EQ(Sent(), QStringList());
  EXPECT_FALSE(fs::exists(ConsoleHost("Refused Game").toStdString()));
}

TEST_F(UploadFlowTest, ADriveTooFullForTheGameStopsItBeforeAnythingIsSent) {
  const QString local = LocalGame("Big", u"Big Game");  // some 3 MB
  ended_ = false;
  // One megabyte free on F:, far less than the game, as the "1.00 MB free" label below shows.
  StartConsole({"--dashboard", "avalaunch", "--free-space", "F=1"});
  UploadCheckWindow* checks = RunToChecks(local);
  ASSERT_NE(checks, nullptr);
  EXPECT_FALSE(checks->UploadButton()->isVisible());
  // A space shortage adds no problem row; it appears only in the free-space label.
  EXPECT_EQ(checks->Problems()->topLevelItemCount(), 0);
  auto* free = checks->findChild<QLabel*>(QStringLiteral("lblFreeSpace"));
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->text().startsWith(QStringLiteral("1.00 MB free, ")))
      << free->text().toStdString();
  EXPECT_TRUE(free->text().endsWith(QStringLiteral(" short")));
  checks->CancelButton()->click();
  ASSERT_TRUE(WaitFor([&] { return ended_; }));
  EXPECT_EQ(Sent(), QStringList());
}

TEST_F(UploadFlowTest, AnExistingTargetAsksReplaceMergeOrCancel) {
  const QString local = LocalGame("New Demo", u"New Demo", 7);
  // Taken once, before any case: the cases run cancel, merge, replace in that order, so cancel and
  // merge both find Demo untouched, and replace runs last.
  const std::map<QString, QByteArray> before = TreeOf(ConsoleHost("Demo"));
  const struct {
    const char* what;
    QPushButton* (UploadCheckWindow::*button)() const;
  } cases[] = {{"cancel", &UploadCheckWindow::CancelButton},
               {"merge", &UploadCheckWindow::MergeButton},
               {"replace", &UploadCheckWindow::ReplaceButton}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ended_ = arrived_ = false;
    StartConsole();
    f_.program.ui.answers.push_back(MsgResult::kNo);  // no MD5 comparison
    // "demo": the console ignores letter case.
    UploadCheckWindow* checks = RunToChecks(local, QStringLiteral("demo"));
    ASSERT_NE(checks, nullptr);
    // An existing target hides Upload and offers Replace and Merge instead.
    EXPECT_FALSE(checks->UploadButton()->isVisible());
    EXPECT_TRUE(checks->ReplaceButton()->isVisible());
    EXPECT_TRUE(checks->MergeButton()->isVisible());
    testing::KeepScreenshot(*checks, QStringLiteral("upload-checks-exists"));
    Finish((checks->*c.button)());
    const std::map<QString, QByteArray> after = TreeOf(ConsoleHost("Demo"));
    const std::map<QString, QByteArray> sent = TreeOf(local);
    if (QLatin1String(c.what) == QLatin1String("cancel")) {
      EXPECT_FALSE(arrived_);
      EXPECT_EQ(Sent(), QStringList());
      EXPECT_EQ(after, before);
    } else if (QLatin1String(c.what) == QLatin1String("replace")) {
      EXPECT_TRUE(arrived_);
      // Replace leaves exactly the sent tree, so files only the old folder had are gone.
      EXPECT_EQ(after, sent);
    } else {
      EXPECT_TRUE(arrived_);
      // Every file sent, and what only the old folder had is still there.
      std::map<QString, QByteArray> merged = before;
      for (const auto& [path, bytes] : sent)
        merged[path] = bytes;
      EXPECT_EQ(after, merged);
    }
  }
}

TEST_F(UploadFlowTest, StopAndFailureLeaveNoPartialFile) {
  const QString local = LocalGame("Faulty", u"Faulty Game", 11);
  // Larger than any fault's byte count: each fault strikes inside it.
  testing::WriteBytes(fs::path(local.toStdString()) / "media" / "movie.bik",
                      testing::Pattern(2500000, 5));
  const std::map<QString, QByteArray> sent = TreeOf(local);
  // Each fault strikes after 700000 bytes, inside the 2500000-byte movie, so one file is always
  // cut mid-transfer.
  const struct {
    const char* what;
    QStringList args;
    bool stop;  // the user stops it; otherwise the console fails it
    const char* logged;
  } cases[] = {
      {"stopped", {"--stall-after", "700000"}, true, "Upload Stopped"},
      {"disk-full", {"--disk-full-after", "700000"}, false, "Upload Failed"},
      {"dropped", {"--drop-after", "700000"}, false, "Upload Failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ended_ = arrived_ = false;
    StartConsole(c.args);
    UploadCheckWindow* checks = RunToChecks(local);
    ASSERT_NE(checks, nullptr);
    checks->UploadButton()->click();
    QPointer<download::DownloadProgressWindow> progress =
        qobject_cast<download::DownloadProgressWindow*>(flow_->CurrentWindow());
    ASSERT_NE(progress, nullptr);
    auto* left = progress->findChild<QLabel*>(QStringLiteral("lblSizeRemaining"));
    auto* total = progress->findChild<QLabel*>(QStringLiteral("lblTotalSize"));
    auto* status = progress->findChild<QLabel*>(QStringLiteral("lblStatus"));
    QPointer<QPushButton> button = progress->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    if (c.stop) {
      // Some bytes have gone: the window as it is during an upload. The
      // files go inside the client's own waits, where only timers reach.
      bool stopped = false;
      QTimer watch;
      // Every 5 ms, clicks Stop the first time the remaining size differs from the total, that is,
      // once some bytes have gone.
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || !progress || left->text().isEmpty() || left->text() == total->text())
          return;
        stopped = true;
        EXPECT_EQ(testing::AccessibilityProblems(progress), QStringList());
        testing::KeepScreenshot(*progress, QStringLiteral("upload-progress"));
        button->click();
      });
      watch.start(5);
      ASSERT_TRUE(WaitFor([&] { return stopped; }, 60000));
    } else {
      // Failures show the status label with a non-empty message instead of being stopped by the
      // test.
      ASSERT_TRUE(WaitFor([&] { return status->isVisible(); }, 60000));
      EXPECT_FALSE(status->text().isEmpty());
      testing::KeepScreenshot(*progress, QStringLiteral("upload-") + c.what);
    }
    ASSERT_TRUE(
        WaitFor([&] { return button && button->text() == QStringLiteral("Close"); }, 60000));
    button->click();
    EXPECT_TRUE(WaitFor([&] { return !progress; }));
    ASSERT_TRUE(WaitFor([&] { return ended_; }, 60000));
    EXPECT_FALSE(arrived_);
    // Only whole files, under their own names; no temporary file is left.
    const std::map<QString, QByteArray> there = TreeOf(ConsoleHost("Faulty Game"));
    for (const auto& [path, bytes] : there) {
      EXPECT_FALSE(path.section('/', -1).startsWith(QLatin1Char('~')))
          << path.toStdString() << "\n"
          << Log().join('\n').toStdString();
      // Every file there must be one that was sent and must match it byte for byte, so a cut-off
      // file fails the test.
      ASSERT_EQ(sent.count(path), 1u) << path.toStdString();
      EXPECT_EQ(sent.at(path), bytes) << path.toStdString();
    }
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QLatin1String(c.logged)));
    // Entries ending in '/' are folders; only files count toward the "Arrived whole" figure.
    const qsizetype files = std::count_if(there.begin(), there.end(), [](const auto& entry) {
      return !entry.first.endsWith(QLatin1Char('/'));
    });
    // The log must report exactly the number of whole files found on the console, once.
    EXPECT_TRUE(log.filter(QStringLiteral("Arrived whole: %1 of ").arg(files)).size() == 1)
        << log.join('\n').toStdString();
    // Removed so the next fault's case starts without an existing target.
    fs::remove_all(ConsoleHost("Faulty Game").toStdString());
  }
}

}  // namespace
}  // namespace tolvar::uploadwindow
