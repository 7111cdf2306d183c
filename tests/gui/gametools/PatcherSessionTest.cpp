// SPDX-License-Identifier: MIT
// The patcher without its window: opening, the search of a game folder,
// the patch run over the checked files and its cancellation, as the log
// tells them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include "gui/gametools/PatcherSession.h"
#include "gui/gametools/XbeFileList.h"
#include "tests/gui/gametools/PatcherTestSupport.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::LogTexts;
using testing::PatchConfiguration;
using testing::PatchXml;
using testing::QPath;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteText;

// Turns hex text into the raw bytes written into the test XBEs.
std::string Hex(const char* hex) {
  return QByteArray::fromHex(hex).toStdString();
}

// The log is a fixture member that outlives each Open, so tests read a run's lines from a saved
// entry count. The session is declared after the configuration and is destroyed before it.
class PatcherSessionTest : public ::testing::Test {
 protected:
  void Open(const std::string& patches, const QString& folder) {
    config_ = std::make_unique<PatchConfiguration>(patches);
    session_ = std::make_unique<PatcherSession>(*config_->settings, log_);
    // The spy exists before the search starts, so a searchFinished that comes at once is still
    // counted; otherwise the test waits up to ten seconds.
    QSignalSpy searched(session_.get(), &PatcherSession::searchFinished);
    session_->SetBaseGameFolder(folder);
    // An empty folder starts no search, so there is nothing to wait for.
    if (!folder.isEmpty()) {
      ASSERT_TRUE(searched.count() > 0 || searched.wait(10000));
    }
  }
  // Runs Patch and waits for the end of the run.
  int Run() {
    QSignalSpy finished(session_.get(), &PatcherSession::runFinished);
    session_->PatchCheckedFiles();
    EXPECT_TRUE(finished.count() > 0 || finished.wait(10000));
    return finished.isEmpty() ? -1 : finished.first().first().toInt();
  }
  // A missing row is reported as a failure, and row 0 is returned so the test can go on.
  int Row(const char* text) const {
    for (int row = 0; row < session_->Files().Count(); ++row) {
      if (session_->Files().Text(row) == QString::fromUtf8(text))
        return row;
    }
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  TempDir dir_;
  LogModel log_;
  std::unique_ptr<PatchConfiguration> config_;
  std::unique_ptr<PatcherSession> session_;
};

// Found at search depth 2: default.xbe at depth 1 and extras/tool.xbe at depth 2. far.xbe lies
// four folders deep and default.xbe_orig has a different extension, so only 2 files are found.
TEST_F(PatcherSessionTest, OpensSearchesAndPatchesTheCheckedFiles) {
  const fs::path game = dir_ / "Halo";
  WriteText(game / "default.xbe", "xx" + Hex("EB05") + "yy");
  WriteText(game / "default.xbe_orig", "older backup");
  WriteText(game / "extras/tool.xbe", "nothing to patch");
  WriteText(game / "extras/more/deep/far.xbe", Hex("EB05"));
  Open("<patchescan depth=\"2\"/>" + PatchXml("Skip", "EB05", "9090"), QPath(game));

  // The folder is shown shortened with an ellipsis; its full path is in the tooltip.
  EXPECT_EQ(LogTexts(log_),
            (QStringList{"Searching for XBEs 2 folders deep...", "\u2026/Halo", "2 files found"}));
  EXPECT_EQ(log_.entries()[1].toolTip, QPath(game));
  // The chosen folder is stored in the settings for next time.
  EXPECT_EQ(config_->settings->PreviousGameFolder(), QPath(game));
  ASSERT_EQ(session_->Files().Count(), 2);
  // Patch stays disabled until at least one file is checked.
  EXPECT_FALSE(session_->PatchEnabled());

  session_->Files().SetChecked(Row("\u2026/default.xbe"), true);
  session_->Files().SetChecked(Row("\u2026/extras/tool.xbe"), true);
  EXPECT_TRUE(session_->PatchEnabled());
  const size_t before = log_.entries().size();
  // Only default.xbe holds EB05, so tool.xbe counts as not patched and the run reports 1.
  EXPECT_EQ(Run(), 1);
  const QStringList run = LogTexts(log_, before);
  ASSERT_EQ(run.size(), 8) << run.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(run.mid(1, 1), QStringList{"Patching XBEs..."});
  EXPECT_EQ(run.last(), QStringLiteral("1 files patched"));
  const int first = int(run.indexOf(QStringLiteral("\u2026/default.xbe")));
  // The match position is logged in hex with an &H prefix: offset 2 follows the two "xx" bytes.
  EXPECT_EQ(run.mid(first, 3),
            (QStringList{"\u2026/default.xbe", "Patched: Skip, POS: &H2", "Writing new XBE..."}));
  const int second = int(run.indexOf(QStringLiteral("\u2026/extras/tool.xbe")));
  EXPECT_EQ(run.mid(second, 2), (QStringList{"\u2026/extras/tool.xbe", "Not patched"}));
  EXPECT_EQ(ReadAll(game / "default.xbe"), "xx" + Hex("9090") + "yy");
  // A backup that already exists is left as it was.
  EXPECT_EQ(ReadAll(game / "default.xbe_orig"), "older backup");
  EXPECT_FALSE(session_->Busy());
}

// The cancel is queued, so it runs from the event loop while the first file is in hand, not inside
// the progress signal. The test does not assume which file comes first; it counts how many of the
// three changed.
TEST_F(PatcherSessionTest, CancelFinishesTheFileInHandAndSkipsTheRest) {
  const fs::path game = dir_ / "Game";
  for (const char* name : {"a.xbe", "b.xbe", "c.xbe"})
    WriteText(game / name, Hex("0102"));
  Open(PatchXml("P", "0102", "0304"), QPath(game));
  session_->Files().CheckAll();
  // The Cancel button pressed while the first file is being patched.
  const auto cancelling = QObject::connect(
      session_.get(), &PatcherSession::fileProgress, session_.get(), [this](int done, int) {
        if (done == 0)
          QMetaObject::invokeMethod(
              session_.get(), [this] { session_->RequestCancel(); }, Qt::QueuedConnection);
      });
  const size_t before = log_.entries().size();
  EXPECT_EQ(Run(), 1);
  const QStringList run = LogTexts(log_, before);
  EXPECT_EQ(run.mid(run.size() - 2), (QStringList{"1 files patched", "Cancelled"}));
  EXPECT_EQ(run.filter(QStringLiteral("Writing new XBE...")).size(), 1);
  int patched = 0;
  for (const char* name : {"a.xbe", "b.xbe", "c.xbe"})
    patched += ReadAll(game / name) == Hex("0304") ? 1 : 0;
  EXPECT_EQ(patched, 1);
  // Patching that one file turned 0102 into 0304, so the second run finds only the other two.
  EXPECT_FALSE(session_->CancelRequested());
  // The flag was cleared: the next run goes through.
  QObject::disconnect(cancelling);
  EXPECT_EQ(Run(), 2);
}

// An XBE replaced by a pipe after the search: the run says so and ends.
TEST_F(PatcherSessionTest, FileTurnedIntoAPipeEndsTheRun) {
  const fs::path game = dir_ / "Game";
  WriteText(game / "default.xbe", Hex("0102"));
  Open(PatchXml("P", "0102", "0304"), QPath(game));
  session_->Files().CheckAll();
  fs::remove(game / "default.xbe");
  // The FIFO takes the listed file's place after the search, so the run meets it unprepared.
  ASSERT_EQ(::mkfifo((game / "default.xbe").c_str(), 0600), 0);
  const size_t before = log_.entries().size();
  // The run reports 0 files patched, and Busy is false afterwards.
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(LogTexts(log_, before)
                  .contains(QStringLiteral("Cannot read the XBE: it is not a regular file")));
  EXPECT_FALSE(session_->Busy());
}

TEST_F(PatcherSessionTest, WithoutPatchesOrFolderNothingCanBePatched) {
  WriteText(dir_ / "Game/default.xbe", "x");
  Open("", QPath(dir_ / "Game"));
  // With no patch definitions, checking every file still leaves Patch disabled.
  EXPECT_EQ(LogTexts(log_).first(), QStringLiteral("No patches found in the configuration file."));
  session_->Files().CheckAll();
  EXPECT_FALSE(session_->PatchEnabled());

  // An empty folder leaves the game folder unset and the file list empty.
  Open(PatchXml("P", "01", "02"), QString());
  EXPECT_FALSE(session_->Game().FolderIsSet());
  EXPECT_EQ(session_->Files().Count(), 0);
  const size_t before = log_.entries().size();
  session_->PatchCheckedFiles();
  // Patching with no files logs a single line and starts no run.
  EXPECT_EQ(LogTexts(log_, before), QStringList{"No files selected"});
  // A folder that does not exist is refused. An existing one starts a search whose result arrives
  // later, hence the wait.
  EXPECT_FALSE(session_->ChooseGameFolder(QPath(dir_ / "missing")));
  EXPECT_TRUE(session_->ChooseGameFolder(QPath(dir_ / "Game")));
  EXPECT_TRUE(QTest::qWaitFor([this] { return session_->Files().Count() == 1; }));
}

TEST(StartPatcherLog, HeadingAndTheFolderToStartWith) {
  TempDir dir;
  WriteText(dir / "Game/default.xbe", "x");
  LogModel log;
  log.Comment(QStringLiteral("earlier entry"));
  GameFolder game;
  // The earlier entry is gone: the heading is at index 0. With no folder set, an empty string is
  // returned.
  EXPECT_EQ(StartPatcherLog(log, game), QString());
  ASSERT_GE(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[0].text, QStringLiteral("TolvarGUI v1.2.0 XBE Patcher"));
  EXPECT_EQ(log.entries()[0].icon, 20);
  EXPECT_EQ(log.entries()[1].text, QStringLiteral("1. Select a game folder."));
  EXPECT_EQ(LogTexts(log).last(), QStringLiteral("  to '<filename>.xbe_orig'."));
  ASSERT_TRUE(game.FolderSet(QPath(dir / "Game")));
  // Once a folder is set, its path is returned as the folder to start with.
  EXPECT_EQ(StartPatcherLog(log, game), QPath(dir / "Game"));
}

}  // namespace
}  // namespace tolvar
