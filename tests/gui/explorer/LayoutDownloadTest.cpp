// SPDX-License-Identifier: MIT
// The layout download against the console emulator: new layouts only with
// its count, the replace question, an empty folder, a hostile name, and the
// window read through its accessibility interface.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/explorer/ConsoleFetch.h"
#include "gui/explorer/LayoutDownload.h"
#include "gui/explorer/LayoutDownloadSession.h"
#include "tests/gui/explorer/ExplorerTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ExplorerFixture;
using testing::QPath;

// Each test gets a fresh program and emulated drives. SetUp gives drive E three layouts and one
// text file, and gives the PC target a.lyt and b.lyt holding "mine", so of the three layouts only
// C.LYT is new there.
class LayoutDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // notes.txt is planted so that a count of 3 shows only .lyt names are taken, whatever their
    // letter case.
    for (const char* name : {"a.lyt", "b.lyt", "C.LYT", "notes.txt"})
      testing::WriteFile(f_.drives / "E" / "Layouts" / name, std::string("layout ") + name);
    target_ = f_.program.dir / "layouts";
    testing::WriteFile(target_ / "a.lyt", "mine");
    testing::WriteFile(target_ / "b.lyt", "mine");
  }
  // Needs StartConsole first, since the window is built on the profile it creates.
  std::unique_ptr<LayoutDownload> Open() {
    auto window = std::make_unique<LayoutDownload>(f_.program.Context(), *f_.profile);
    window->show();
    return window;
  }
  // Reads a child by object name through its accessibility interface, so the tests check the value
  // a screen reader gets.
  QString Read(LayoutDownload& window, const char* name) {
    return testing::ReadAccessible(window.findChild<QWidget*>(QString::fromUtf8(name))).value;
  }
  QString Task(LayoutDownload& window) {
    return window.findChild<QLabel*>(QStringLiteral("lblTask"))->text();
  }

  ExplorerFixture f_;
  fs::path target_;
};

TEST_F(LayoutDownloadTest, NewLayoutsOnly) {
  f_.StartConsole();
  f_.profile->SetLayoutFolder(QStringLiteral("E:\\Layouts"));
  auto window = Open();
  auto* download = window->findChild<QPushButton*>(QStringLiteral("cmdDownload"));
  auto* newOnly = window->findChild<QCheckBox*>(QStringLiteral("chkDownloadNew"));
  // With no folders chosen yet, both the download button and the new-only switch are off.
  EXPECT_FALSE(download->isEnabled());
  EXPECT_FALSE(newOnly->isEnabled());
  EXPECT_EQ(Read(*window, "lblFreeSpace"), QStringLiteral("Unknown"));

  window->ShowConsoleFolderMenu();
  // Takes the console folder from the profile (set to E:\Layouts above), then closes the menu.
  window->ConsoleFolderMenu().findChild<QAction*>(QStringLiteral("mnuFolderFTPProfile"))->trigger();
  window->ConsoleFolderMenu().close();
  // Queued answer for the folder picker that the next menu entry opens; the test then expects it
  // remembered as the previous layout folder.
  f_.program.ui.paths.push_back(QPath(target_));
  window->ShowPcFolderMenu();
  window->PcFolderMenu().findChild<QAction*>(QStringLiteral("mnuFolderPCSelect"))->trigger();
  window->PcFolderMenu().close();
  EXPECT_EQ(f_.program.Context().settings->PreviousLayoutFolder(), QPath(target_));
  EXPECT_TRUE(download->isEnabled());
  EXPECT_NE(Read(*window, "lblFreeSpace"), QStringLiteral("Unknown"));
  newOnly->setChecked(true);
  EXPECT_TRUE(testing::AccessibilityProblems(window.get()).isEmpty())
      << testing::AccessibilityProblems(window.get()).join(", ").toStdString();

  // With new-only on, a.lyt and b.lyt are skipped and C.LYT is fetched, so no replace question
  // appears and Cancel turns into Close once the run is done.
  download->click();
  // Three layouts are found (notes.txt is not counted), and one of them is missing from the
  // target, giving "3  (1 New)".
  EXPECT_EQ(Read(*window, "lblCount"), QStringLiteral("3  (1 New)"));
  EXPECT_EQ(Task(*window), QStringLiteral("Downloaded 1 layout"));
  EXPECT_EQ(testing::ReadFile(target_ / "C.LYT"), "layout C.LYT");
  EXPECT_EQ(testing::ReadFile(target_ / "a.lyt"), "mine");
  EXPECT_TRUE(f_.program.ui.dialogs.empty());
  EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
            QStringLiteral("Close"));
  const QString log = f_.program.Context().log->AllText();
  EXPECT_TRUE(log.contains(QStringLiteral("1 layouts found")));
  EXPECT_TRUE(log.contains(QStringLiteral("Downloading layouts...")));
  ExplorerFixture::Shot(*window, QStringLiteral("layout-download"));

  // Again, all of them: the replace question, answered No to All.
  newOnly->setChecked(false);
  // The queued answer for the first replace question. No to All then covers every later clash, so
  // only one dialog is recorded although a.lyt, b.lyt and C.LYT all exist by now.
  f_.program.ui.dialogResults.push_back(explorer::ReplaceAction::kNoToAll);
  download->click();
  EXPECT_EQ(Read(*window, "lblCount"), QStringLiteral("3"));
  EXPECT_EQ(f_.program.ui.dialogs, std::vector<QString>({"frmConfirmReplace"}));
  EXPECT_EQ(testing::ReadFile(target_ / "a.lyt"), "mine");
  // Every file kept: a result, not the idle line of a window that did nothing.
  EXPECT_EQ(Task(*window), QStringLiteral("Downloaded 0 layouts"));
  EXPECT_TRUE(f_.program.Context().log->AllText().contains(QStringLiteral("Downloaded 0 layouts")));
}

// Drives the session without a window and follows its task text through the taskChanged signal.
TEST_F(LayoutDownloadTest, EmptyFolderAndHostileName) {
  fs::create_directories(f_.drives / "E" / "Empty");
  // A name with "..\" parts that would climb out of the target folder if it were used as a path.
  testing::WriteFile(f_.drives / "E" / "Hostile" / "..\\..\\evil.lyt", "evil");
  testing::WriteFile(f_.drives / "E" / "Hostile" / "fine.lyt", "fine");
  f_.StartConsole({"--dashboard", "unknown"});
  explorer::LayoutDownloadSession session(*f_.profile, *f_.program.Context().log);
  session.SetPcFolder(QPath(target_));
  session.SetConsoleFolder(QStringLiteral("E:\\Empty"));
  QString task;
  QObject::connect(&session, &explorer::LayoutDownloadSession::taskChanged,
                   [&task](const QString& text, const QString&) { task = text; });
  // An empty folder is still a successful run, reported as no layouts found.
  EXPECT_TRUE(session.Download(false, {}));
  EXPECT_EQ(task, QStringLiteral("No Layouts Found"));

  session.SetConsoleFolder(QStringLiteral("E:\\Hostile"));
  EXPECT_TRUE(session.Download(false, {}));
  // The refused name is counted as found but not as downloaded; only fine.lyt reaches the target,
  // and the log names the refusal.
  EXPECT_EQ(session.Found(), 2);
  EXPECT_EQ(session.Downloaded(), 1);
  EXPECT_EQ(testing::ReadFile(target_ / "fine.lyt"), "fine");
  EXPECT_FALSE(fs::exists(f_.program.dir / "evil.lyt"));
  EXPECT_TRUE(f_.program.Context().log->AllText().contains(QStringLiteral("Name refused")));

  session.SetConsoleFolder(QStringLiteral("E:\\Missing"));
  // A folder the console lacks makes the run fail, unlike the empty one.
  EXPECT_FALSE(session.Download(false, {}));
  EXPECT_EQ(task, QStringLiteral("FTP Directory Not Found"));
}

TEST_F(LayoutDownloadTest, UnrecognisedListingIsReported) {
  // The emulator sends a listing the session cannot parse. The run fails, the signal's second text
  // names the folder, and nothing is written to the target.
  f_.StartConsole({"--listing-style", "dos"});
  explorer::LayoutDownloadSession session(*f_.profile, *f_.program.Context().log);
  session.SetPcFolder(QPath(target_));
  session.SetConsoleFolder(QStringLiteral("E:\\Layouts"));
  QString task;
  QString detail;
  QObject::connect(&session, &explorer::LayoutDownloadSession::taskChanged,
                   [&](const QString& text, const QString& more) {
                     task = text;
                     detail = more;
                   });
  EXPECT_FALSE(session.Download(false, {}));
  EXPECT_EQ(task, QStringLiteral("FTP Listing Format Unknown"));
  EXPECT_TRUE(detail.contains(QStringLiteral("E:\\Layouts")));
  EXPECT_FALSE(fs::exists(target_ / "C.LYT"));
}

}  // namespace
}  // namespace tolvar
