// SPDX-License-Identifier: MIT
// The Make ISO panel driven offscreen with the layout tools plugged in: the
// game folder and image choices, the job file it writes and starts, the
// script run as a terminal would run it, and the job's refusals.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/jobs/DownloadHandOver.h"
#include "gui/jobs/ImageSummary.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/mainwindow/JobTestSupport.h"
#include "tests/support/RunProgram.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::FindControl;
using testing::JobFixture;
using testing::Pick;
using testing::QPath;
using testing::ReadAll;
using testing::RightClick;

class MakeISOPanelTest : public ::testing::Test {
 protected:
  MainWindow& Main() { return f_.Main(); }
  MakeISOPanelController& Make() { return Main().MakeJobs(); }
  // Path of the script a started job writes, in the install folder under one fixed name, so each
  // started job overwrites it; a batch-only file goes beside the layout instead.
  fs::path DefaultScript() const { return f_.InstallFolder() / "ISO BUILD - Default.sh"; }
  // A game, its layout and an image chosen through the panel.
  fs::path ChooseAll(const std::string& game = "Game", const std::string& layout = "Game.lyt",
                     const std::string& image = "Game.iso", bool dualLayer = false) {
    // Creates the game folder under the fixture's directory with the given layout file; with
    // dualLayer true the layout draws the "Layer Optimize First" recommendation when a job starts.
    const fs::path folder = f_.MakeGame(game, layout, dualLayer);
    // Choices are made game folder, layout, then image; choosing an image ticks the pad box by
    // default, which is why the pad is cleared only after all three.
    f_.ChooseGameFolder(folder);
    f_.ChooseLayout(f_.Dir() / layout);
    f_.ChooseImage(f_.Dir() / image);
    // Unticked so the default script carries no -pad and builds the same image as a plain ironloom
    // run; tests that want padding tick it again after calling this.
    FindControl<QCheckBox>(Main(), "chkPad")->setChecked(false);
    return folder;
  }
  // Owns the main window and the temporary directory, and records what the window asks of the
  // shell and the user: started programs, opened files, message boxes and the queued answers to
  // them.
  JobFixture f_;
};

// Every name in the chain holds quotes, dollar signs, backticks, command substitution or a
// semicolon, so the batch file must pass each one to ironloom as a single literal argument for the
// image to match a direct ironloom run.
TEST_F(MakeISOPanelTest, ScriptBuildsTheSameImageAsIronloomWithHostilePaths) {
  const std::string game = "Game \"Q\" $HOME it's";
  const std::string layout = "Lay $(touch x) `id`.lyt";
  // The image's folder must already exist; only its last component appears in the log, so "out 'q'
  // $1" never shows there.
  fs::create_directories(f_.Dir() / "out 'q' $1");
  const std::string image = "out 'q' $1/Game; rm -rf x.iso";
  const fs::path folder = ChooseAll(game, layout, image);
  EXPECT_TRUE(FindControl(Main(), "cmdMakeISO")->isVisible());
  EXPECT_FALSE(FindControl(Main(), "imgMakeISODisable")->isVisible());

  // The click writes the default script and hands it to the configured terminal as "-e sh
  // <script>", the script path being one argument however odd it is.
  Click(FindControl(Main(), "cmdMakeISO"));
  ASSERT_TRUE(fs::exists(DefaultScript())) << f_.LogTexts().join("\n").toStdString();
  ASSERT_EQ(f_.Shell().started.size(), 1u);
  EXPECT_EQ(f_.Shell().started[0].program, QString::fromLatin1(testing::kTerminal));
  EXPECT_EQ(f_.Shell().started[0].arguments, (QStringList{"-e", "sh", QPath(DefaultScript())}));
  // Each choice is logged as "…/" plus its last path component only, which is why the image reads
  // "…/Game; rm -rf x.iso".
  EXPECT_EQ(f_.LogFrom("Creating Batch File..."),
            (QStringList{"Creating Batch File...",
                         QStringLiteral("\u2026/") + QString::fromStdString(game),
                         QStringLiteral("\u2026/") + QString::fromStdString(layout),
                         QStringLiteral("\u2026/Game; rm -rf x.iso"), "No padding",
                         "No Outer Edge Buffering", QStringLiteral("\u2026/ISO BUILD - Default.sh"),
                         QStringLiteral("Terminal: ") + testing::kTerminal, "Batch File Running",
                         "The job runs in its terminal window; its outcome is logged here."}));

  // Runs the script as the terminal would; the program learns of the outcome only later, so the
  // finish line is waited for rather than read at once.
  const auto run = testing::RunScript(DefaultScript());
  EXPECT_EQ(run.status, 0) << run.out;
  ASSERT_TRUE(f_.WaitForLog("Build finished"));
  EXPECT_EQ(
      f_.LogFrom("Build finished"),
      (QStringList{"Build finished", QStringLiteral("\u2026/Game; rm -rf x.iso"),
                   "Image: XDVDFS, " + FriendlySize(qint64(fs::file_size(f_.Dir() / image)))}));
  // The position of a text in LogTexts is also its position in the log's entries, which is how the
  // entry behind "Build finished" is found.
  const LogEntry& finished =
      f_.Context().log->entries()[size_t(f_.LogTexts().indexOf("Build finished"))];
  EXPECT_TRUE(finished.bold);
  EXPECT_EQ(finished.icon, kIconInformation);
  EXPECT_NE(run.out.find("READY TO BUILD ISO"), std::string::npos);
  // The same layout and folder built by calling ironloom directly, outside the script, as the
  // reference image.
  const auto direct =
      testing::RunProgram("ironloom", {"-order", (f_.Dir() / layout).string(), "-newlayoutformat",
                                       folder.string(), (f_.Dir() / "direct.iso").string()});
  ASSERT_EQ(direct.status, 0) << direct.out;
  const std::string built = ReadAll(f_.Dir() / image);
  EXPECT_FALSE(built.empty());
  // Byte-for-byte equality proves the script passed every hostile name unchanged and in the right
  // order.
  EXPECT_TRUE(built == ReadAll(f_.Dir() / "direct.iso")) << "the images differ";
  // No file "x" in the directory shows that neither the `touch x` in the layout name nor the `rm
  // -rf` in the image name ran as a command.
  EXPECT_FALSE(fs::exists(f_.Dir() / "x"));

  // A job that ran leaves the panel empty.
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->text(), "Select a Game Folder...");
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMLayoutFile")->text(), "Select a Layout File...");
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMSaveISO")->text(), "Select an ISO to Make...");
  EXPECT_TRUE(Main().Work().ImagePath().isEmpty());
  EXPECT_FALSE(FindControl(Main(), "cmdMakeISO")->isVisible());
}

TEST_F(MakeISOPanelTest, PadOptionReachesTheCommandLine) {
  ChooseAll();
  // ChooseAll left the pad unticked, so it is ticked here for the first job.
  FindControl<QCheckBox>(Main(), "chkPad")->setChecked(true);
  ASSERT_TRUE(Make().StartJob(false));
  const std::string script = ReadAll(DefaultScript());
  // The pad flag comes before -order on the ironloom command line.
  EXPECT_NE(script.find("/ironloom -pad -order "), std::string::npos) << script;
  EXPECT_TRUE(f_.LogTexts().contains("Padding ISO to 4.38GB"));

  // The started job cleared the panel, and ChooseAll also unticks the pad again, so the second job
  // is built with no pad.
  ChooseAll();
  ASSERT_TRUE(Make().StartJob(false));
  // The default script is overwritten by the second job, so the absence of "-pad" is read from the
  // new file.
  EXPECT_EQ(ReadAll(DefaultScript()).find("-pad"), std::string::npos);
  EXPECT_TRUE(f_.LogTexts().contains("No padding"));
}

TEST_F(MakeISOPanelTest, BatchFileOnlyLiesBesideTheLayoutAndStartsNothing) {
  fs::create_directories(f_.Dir() / "L");
  // With the layout in the subfolder L, the batch file is named after the layout's stem and
  // written into L.
  ChooseAll("Game", "L/Game.lyt");
  // A right-click on the button opens the start menu that holds the batch-only entry.
  RightClick(FindControl(Main(), "cmdMakeISO"));
  ASSERT_TRUE(Pick(Make().StartMenu(), "mnuBatchOnly"));
  EXPECT_TRUE(fs::exists(f_.Dir() / "L/Game BUILD ISO.sh"));
  // Batch-only writes neither the default script nor anything that starts a terminal.
  EXPECT_FALSE(fs::exists(DefaultScript()));
  EXPECT_TRUE(f_.Shell().started.empty());
  // A started script contains the word "status" for the program to watch; a batch file for running
  // by hand has none.
  EXPECT_EQ(ReadAll(f_.Dir() / "L/Game BUILD ISO.sh").find("status"), std::string::npos)
      << "a file run by hand is not watched";
  // The run ends with the shortened batch file path, "Batch File Created" and "DONE" as its last
  // three log lines.
  EXPECT_EQ(
      f_.LogTexts().mid(f_.LogTexts().size() - 3),
      (QStringList{QStringLiteral("\u2026/Game BUILD ISO.sh"), "Batch File Created", "DONE"}));

  // From the greyed stand-in the entry is there but cannot be chosen.
  Click(FindControl(Main(), "imgMakeISODisable"));
  EXPECT_FALSE(Pick(Make().StartMenu(), "mnuBatchOnly"));
}

TEST_F(MakeISOPanelTest, GameFolderRefusals) {
  // Each refused folder with the exact log lines its refusal writes.
  const struct {
    fs::path folder;
    QStringList log;
  } cases[] = {
      {"/",
       {"[ERR_NODRIVEASPATH] Game folder cannot be the root folder",
        "/ is a root folder and cannot be used", "as a game folder for building ISO files.",
        "To continue, select another game folder."}},
      {f_.Dir() / "empty",
       {"[ERR_FILENOTFOUND] File not found",
        QStringLiteral("\u2026/default.xbe was not found in the game folder."),
        "To continue, select another game folder."}},
  };
  // The empty folder is created only after the case table, which stores no more than its path.
  fs::create_directories(f_.Dir() / "empty");
  for (const auto& c : cases) {
    // Clearing first makes LogTexts hold only this choice's lines, so the whole log can be
    // compared.
    f_.Context().log->ClearComments();
    f_.ChooseGameFolder(c.folder);
    EXPECT_EQ(f_.LogTexts(), c.log);
    // A refused folder sets nothing: the text box keeps its placeholder and the Tools build entry
    // stays disabled.
    EXPECT_FALSE(Main().Work().Game().FolderIsSet());
    EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->text(), "Select a Game Folder...");
    EXPECT_FALSE(FindControl<QAction>(Main(), "mnuToolsGameFolderBuild")->isEnabled());
  }
  // A folder that MakeGame built is accepted: its full path goes into the tooltip, its title and
  // title ID are shown, and it is stored as the previous game folder.
  const fs::path game = f_.MakeGame("Good", "Good.lyt");
  f_.ChooseGameFolder(game);
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->toolTip(), QPath(game));
  EXPECT_EQ(FindControl<QLabel>(Main(), "lblMGameTitle")->text(), "Tolvar Demo");
  EXPECT_EQ(FindControl<QLabel>(Main(), "lblMGameTitleID")->text(), "4D530004");
  EXPECT_TRUE(FindControl<QAction>(Main(), "mnuToolsGameFolderBuild")->isEnabled());
  EXPECT_EQ(f_.Context().settings->PreviousGameFolder(), QPath(game));
}

TEST_F(MakeISOPanelTest, JobStopsAtTheFirstMissingChoice) {
  // Clears the log, expects the job to refuse, and returns the first log line, or an empty string
  // when nothing was logged.
  const auto Run = [&] {
    f_.Context().log->ClearComments();
    EXPECT_FALSE(Make().StartJob(false));
    return f_.LogTexts().value(0);
  };
  // The job checks its choices in the order game folder, image, layout, so each refusal names the
  // first choice still missing.
  EXPECT_EQ(Run(), "[ERR_GAMEFOLDERNOTSET] Game folder not specified");
  f_.ChooseGameFolder(f_.MakeGame("Game", "Game.lyt"));
  EXPECT_EQ(Run(), "[ERR_ISONOTSET] ISO file not specified");
  f_.ChooseImage(f_.Dir() / "Game.iso");
  EXPECT_EQ(Run(), "[ERR_LAYOUTNOTSET] Layout file not specified");
  // None of the refusals started a program.
  EXPECT_TRUE(f_.Shell().started.empty());
}

TEST_F(MakeISOPanelTest, MissingBuilderIsNamed) {
  // A fixture of its own, whose configuration puts the builder under /nowhere, so the job cannot
  // find ironloom.
  JobFixture f(testing::JobConfiguration(TOLVAR_BIN_DIR "/ironloom<", "/nowhere/ironloom<"));
  const fs::path folder = f.MakeGame("Game", "Game.lyt");
  f.ChooseGameFolder(folder);
  f.ChooseLayout(f.Dir() / "Game.lyt");
  f.ChooseImage(f.Dir() / "Game.iso");
  f.Context().log->ClearComments();
  EXPECT_FALSE(f.Main().MakeJobs().StartJob(false));
  EXPECT_EQ(f.LogTexts(), (QStringList{"[ERR_FILENOTFOUND] File not found",
                                       QStringLiteral("\u2026/ironloom was not found."),
                                       "To continue, you need to install ironloom v2.0x",
                                       "into the same folder as TolvarGUI."}));
}

TEST_F(MakeISOPanelTest, MissingLayoutEntriesStopTheJob) {
  const fs::path folder = ChooseAll();
  // The layout still names default.xbe, which is now gone from the folder, so the job's layout
  // check fails.
  fs::remove_all(folder / "default.xbe");
  EXPECT_FALSE(Make().StartJob(false));
  EXPECT_TRUE(f_.LogTexts().contains("Verifying Layout Files Exists..."));
  EXPECT_TRUE(f_.LogTexts().contains("Use the 'Verify Layout File' option found in"));
  // The refusal goes to the log only: no message box is shown.
  EXPECT_TRUE(f_.Ui().messages.empty()) << "no removal is offered by the build";
  // The job stops before writing the default script.
  EXPECT_FALSE(fs::exists(DefaultScript()));
}

TEST_F(MakeISOPanelTest, ExcludedFilesNeedConfirmation) {
  // The answer No comes first because a Yes runs the job and clears the panel; every round calls
  // ChooseAll to make fresh choices.
  for (const MsgResult answer : {MsgResult::kNo, MsgResult::kYes}) {
    const fs::path folder = ChooseAll();
    // A file that the layout does not name, which makes the job ask before going on.
    testing::WriteText(folder / "extra.bin", "not in the layout");
    // The answer is queued before StartJob, so the fake message box can return it when the job
    // asks.
    f_.Ui().answers.push_back(answer);
    f_.Context().log->ClearComments();
    // Only a Yes lets the job start, and the log records the answer as "> YES" or "> NO".
    EXPECT_EQ(Make().StartJob(false), answer == MsgResult::kYes);
    const QStringList tail = f_.LogFrom("Do you wish to continue?").mid(0, 2);
    EXPECT_EQ(tail, (QStringList{"Do you wish to continue?",
                                 answer == MsgResult::kYes ? "> YES" : "> NO"}));
    EXPECT_TRUE(f_.Ui().messages.back().text.startsWith("WARNING: Excluded Files\\Folder"));
  }
}

TEST_F(MakeISOPanelTest, LayoutThatCanBeOptimisedIsRecommendedFirst) {
  ChooseAll("Game", "Dual.lyt", "Game.iso", true);
  // The No answers the recommendation, which stops the job with exactly one message box shown.
  f_.Ui().answers.push_back(MsgResult::kNo);
  EXPECT_FALSE(Make().StartJob(false));
  EXPECT_EQ(
      f_.LogFrom("Recommendation: Layer Optimize First"),
      (QStringList{"Recommendation: Layer Optimize First", "Do you wish to continue?", "> NO"}));
  EXPECT_EQ(f_.Ui().messages.size(), 1u);
  EXPECT_TRUE(f_.Shell().started.empty());

  // With the reminder switched off the job goes on without a question.
  f_.Context().settings->SetDisableMessage(1, true);
  EXPECT_TRUE(Make().StartJob(false));
  EXPECT_EQ(f_.Ui().messages.size(), 1u);
  EXPECT_TRUE(f_.LogTexts().contains("> YES"));
}

TEST_F(MakeISOPanelTest, TerminalThatDoesNotStartIsAnError) {
  // A fixture whose configuration names a terminal that does not exist.
  JobFixture f(testing::JobConfiguration("<terminal program=\"/bin/sh\"/>",
                                         "<terminal program=\"/no/such/terminal\"/>"));
  const QByteArray path = qgetenv("PATH");
  // With PATH narrowed to the empty test directory, none of the fallback terminals can be found,
  // so the job fails after trying them all.
  qputenv("PATH", QByteArray::fromStdString(f.Dir().string()));
  const fs::path folder = f.MakeGame("Game", "Game.lyt");
  f.ChooseGameFolder(folder);
  f.ChooseLayout(f.Dir() / "Game.lyt");
  f.ChooseImage(f.Dir() / "Game.iso");
  bool started = f.Main().MakeJobs().StartJob(false);
  EXPECT_FALSE(started);
  // The log names the missing configured terminal, every fallback that was tried, and then the
  // error for the batch file.
  EXPECT_EQ(f.LogFrom("The terminal \"/no/such/terminal\" set in Options was not found."),
            (QStringList{"The terminal \"/no/such/terminal\" set in Options was not found.",
                         "No terminal program was found. Tried: /no/such/terminal, "
                         "x-terminal-emulator, xterm, konsole, gnome-terminal",
                         "Install one, or name yours in Options.",
                         "[ERR_SHELLERROR] Error executing batch file"}));
  // A job that did not start leaves its choices in the panel.
  EXPECT_TRUE(f.Main().Work().Game().FolderIsSet()) << "a job that did not run keeps the panel";

  // With a default terminal on the path, the job runs there and says so.
  testing::WriteText(f.Dir() / "xterm", "#!/bin/sh\n");
  // owner_all makes the stub xterm executable, so the search along PATH accepts it.
  fs::permissions(f.Dir() / "xterm", fs::perms::owner_all);
  f.Context().log->ClearComments();
  started = f.Main().MakeJobs().StartJob(false);
  // PATH is restored right after the start and before any ASSERT, so a failed assertion cannot
  // leave it narrowed for later tests.
  qputenv("PATH", path);
  EXPECT_TRUE(started);
  const QString xterm = QPath(f.Dir() / "xterm");
  // The missing configured terminal is still reported, followed by the full path of the fallback
  // that was used.
  EXPECT_EQ(f.LogFrom("The terminal \"/no/such/terminal\" set in Options was not found.").mid(0, 2),
            (QStringList{"The terminal \"/no/such/terminal\" set in Options was not found.",
                         "Terminal: " + xterm}));
  ASSERT_EQ(f.Shell().started.size(), 1u);
  EXPECT_EQ(f.Shell().started[0].program, xterm);
}

// The job runs in its own terminal while the program goes on; its end is
// reported, and a failure hands the job's choices back to an untouched panel.
TEST_F(MakeISOPanelTest, AFailedJobIsReportedAndItsChoicesComeBack) {
  // The image goes into a folder that does not exist, so ironloom fails when it tries to open the
  // image.
  const fs::path folder = ChooseAll("Game", "Game.lyt", "missing/Game.iso");
  // StartJob reports success as soon as the terminal is started; the build's outcome comes later,
  // which is why "DONE" is absent and the panel is already cleared.
  ASSERT_TRUE(Make().StartJob(false));
  EXPECT_FALSE(f_.LogTexts().contains("DONE"));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->text(), "Select a Game Folder...");

  const auto run = testing::RunScript(DefaultScript());
  EXPECT_NE(run.out.find("Can't open image file"), std::string::npos) << run.out;
  // Status 255 is ironloom's exit status, passed on by the script; the failure line is waited for
  // because it arrives after the run.
  ASSERT_TRUE(f_.WaitForLog("Build failed (status 255)")) << f_.LogTexts().join("\n").toStdString();
  const QStringList after = f_.LogFrom("Build failed (status 255)");
  // Checked before after[1] and after[2] are read.
  ASSERT_GE(after.size(), 3);
  EXPECT_EQ(after[1], QStringLiteral("\u2026/Game.iso"));
  EXPECT_EQ(after[2], "The job's choices are back in the panel: Make ISO tries again.");
  const LogEntry& failed =
      f_.Context().log->entries()[size_t(f_.LogTexts().indexOf("Build failed (status 255)"))];
  EXPECT_TRUE(failed.bold);
  EXPECT_EQ(failed.icon, kIconError);

  // The failed job's game folder, layout, image and unticked pad are written back into the panel.
  EXPECT_EQ(Main().Work().Game().Folder(), QPath(folder));
  EXPECT_EQ(Main().Work().LayoutPath(), QPath(f_.Dir() / "Game.lyt"));
  EXPECT_EQ(Main().Work().ImagePath(), QPath(f_.Dir() / "missing/Game.iso"));
  EXPECT_FALSE(Main().Work().Pad());
  EXPECT_TRUE(FindControl(Main(), "cmdMakeISO")->isVisible()) << "a retry is one click";
  // The log window is raised first so that its screenshot shows the failure lines.
  Main().Log().ShowOrRaise();
  EXPECT_TRUE(testing::KeepScreenshot(Main().Log(), "log-after-failed-build"));
  EXPECT_TRUE(testing::KeepScreenshot(Main(), "panel-refilled-after-failed-build"));

  // A failure that arrives after the user chose anew leaves the new choice.
  ASSERT_TRUE(Make().StartJob(false));
  const fs::path other = f_.MakeGame("Other", "Other.lyt");
  f_.ChooseGameFolder(other);
  testing::RunScript(DefaultScript());
  // Waits up to ten seconds until the failure line has appeared twice, once for each job.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f_.LogTexts().count("Build failed (status 255)") == 2; },
                              10000));
  // Because a new choice was already made, the failed job's choices are not restored; the user is
  // told to choose again.
  EXPECT_EQ(f_.LogTexts().constLast(),
            "To try again, choose the game folder, layout and image once more.");
  EXPECT_EQ(Main().Work().Game().Folder(), QPath(other));
  // Only the game folder was chosen anew, and the cleared image stays empty.
  EXPECT_TRUE(Main().Work().ImagePath().isEmpty());
}

TEST_F(MakeISOPanelTest, EdgeBufferGoesWithThePad) {
  ChooseAll();
  QCheckBox* pad = FindControl<QCheckBox>(Main(), "chkPad");
  QCheckBox* buffer = FindControl<QCheckBox>(Main(), "chkEdgeBuffer");
  QLineEdit* size = FindControl<QLineEdit>(Main(), "txtEdgeBufferSize");
  // The buffer box is enabled only while the pad is ticked, and the size box only while the buffer
  // is ticked.
  EXPECT_FALSE(buffer->isEnabled()) << "no buffer without the pad";
  pad->setChecked(true);
  EXPECT_TRUE(buffer->isEnabled());
  buffer->setChecked(true);
  EXPECT_TRUE(size->isEnabled());
  size->setText("20");
  EXPECT_TRUE(testing::KeepScreenshot(Main(), "panel-with-edge-buffer"));
  ASSERT_TRUE(Make().StartJob(false));
  const std::string script = ReadAll(DefaultScript());
  // The buffer flag and its size in MB follow -pad and come before -order.
  EXPECT_NE(script.find("/ironloom -pad -buffer 20 -order "), std::string::npos) << script;
  EXPECT_TRUE(f_.LogTexts().contains("Outer Edge Buffering of 20MB"));

  // The job's image: the whole DVD area, the data ending 20 MiB before its
  // end, and the same tree back out of it.
  testing::RunScript(DefaultScript());
  ASSERT_TRUE(f_.WaitForLog("Build finished")) << f_.LogTexts().join("\n").toStdString();
  Main().Log().ShowOrRaise();
  EXPECT_TRUE(testing::KeepScreenshot(Main().Log(), "log-after-finished-build"));
  const fs::path image = f_.Dir() / "Game.iso";
  const uint64_t imageSize = fs::file_size(image);
  EXPECT_EQ(imageSize, uint64_t(2290016) * 2048);
  // Plain -pad data ends at sector 2,290,000; the buffer moves that end
  // 20 MiB (10,240 sectors) nearer the disc's centre.
  const uint64_t dataEnd = uint64_t(2290000 - 10240) * 2048;
  // Opens the image afresh on each call and reads count bytes from offset.
  const auto bytesAt = [&](uint64_t offset, uint64_t count) {
    std::ifstream in(image, std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::string bytes(size_t(count), '\0');
    in.read(bytes.data(), std::streamsize(count));
    return bytes;
  };
  // Everything from the data end to the end of the image is zero bytes.
  EXPECT_EQ(bytesAt(dataEnd, imageSize - dataEnd).find_first_not_of('\0'), std::string::npos)
      << "the buffer and what follows it are empty";
  // The sector just before the data end holds non-zero bytes, so the data runs right up to the
  // buffer.
  EXPECT_NE(bytesAt(dataEnd - 2048, 2048).find_first_not_of('\0'), std::string::npos)
      << "the data reaches the buffer";
  // Unpacking the image with unloom must give back the game folder's tree unchanged.
  const auto out =
      testing::RunProgram("unloom", {image.string(), "-o", (f_.Dir() / "out").string()});
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_TRUE(testing::TreeContents(f_.Dir() / "out") == testing::TreeContents(f_.Dir() / "Game"));

  // The previous job cleared the panel and ChooseAll unticks the pad, so pad and buffer are ticked
  // again before the zero size is tried.
  ChooseAll();
  pad->setChecked(true);
  buffer->setChecked(true);
  size->setText("0");
  f_.Context().log->ClearComments();
  EXPECT_FALSE(Make().StartJob(false));
  // A size of 0 is refused before any script is written, and the log holds only the two lines of
  // the refusal.
  EXPECT_EQ(f_.LogTexts(), (QStringList{"The Outer Edge Buffer size is not valid.",
                                        "To continue, enter a whole number of MB above 0, or "
                                        "untick the buffer."}));
}

TEST_F(MakeISOPanelTest, ImageChoices) {
  const fs::path folder = f_.MakeGame("Game", "Sky.lyt");
  f_.ChooseGameFolder(folder);
  f_.ChooseLayout(f_.Dir() / "Sky.lyt");
  // The save dialog proposes the layout's name in the previous ISO folder.
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir() / "gone/deeper"));
  // cmdButton(3) is the image button, and a click opens the save dialog through the fake UI.
  Click(FindControl(Main(), "cmdButton(3)"));
  const FileDialogRequest& dialog = f_.Ui().fileDialogs.back();
  EXPECT_EQ(dialog.title, "Save ISO As");
  EXPECT_EQ(dialog.defaultName, "Sky.iso");
  EXPECT_EQ(dialog.defaultExtension, "iso");
  EXPECT_EQ(dialog.initialFolder, QPath(f_.Dir()));
  // The fake dialog returns no file, so no image is set.
  EXPECT_TRUE(Main().Work().ImagePath().isEmpty()) << "cancelled";

  // Without that folder the pop-up says so.
  RightClick(FindControl(Main(), "cmdButton(3)"));
  // The right-click pop-up's first entry is a disabled notice, and there is no second entry.
  QAction* first = FindControl<QAction>(Make().SaveISOMenu(), "mnuSaveISOPath(0)");
  EXPECT_EQ(first->text(), "No Previously Saved ISO Folder");
  EXPECT_FALSE(first->isEnabled());
  EXPECT_EQ(Make().SaveISOMenu().findChild<QAction*>("mnuSaveISOPath(1)"), nullptr);
  // Hidden so that the next right-click opens the menu afresh.
  Make().SaveISOMenu().hide();

  // A proposal that exists is replaced only with a yes.
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir()));
  testing::WriteText(f_.Dir() / "Sky.iso", "old");
  RightClick(FindControl(Main(), "cmdButton(3)"));
  // Entry 0 proposes the layout's name and entry 1 the game's title, both in the previous ISO
  // folder.
  EXPECT_EQ(FindControl<QAction>(Make().SaveISOMenu(), "mnuSaveISOPath(1)")->text(),
            QStringLiteral("\u2026/Tolvar Demo.iso"));
  // No answer is queued, so the overwrite question is not answered Yes and the image stays unset.
  ASSERT_TRUE(Pick(Make().SaveISOMenu(), "mnuSaveISOPath(0)"));
  EXPECT_TRUE(
      f_.Ui().messages.back().text.startsWith(QPath(f_.Dir() / "Sky.iso") + " already exists."));
  EXPECT_TRUE(Main().Work().ImagePath().isEmpty());
  // A queued Yes lets the same proposal replace the existing file.
  f_.Ui().answers.push_back(MsgResult::kYes);
  RightClick(FindControl(Main(), "cmdButton(3)"));
  ASSERT_TRUE(Pick(Make().SaveISOMenu(), "mnuSaveISOPath(0)"));
  EXPECT_EQ(Main().Work().ImagePath(), QPath(f_.Dir() / "Sky.iso"));
  // Setting an image enables the pad and shows the free space in KB.
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkPad")->isEnabled());
  EXPECT_TRUE(FindControl<QLabel>(Main(), "lblMFreeSpace")->text().endsWith(" KB"));
  // The buffer is offered with the pad (ticked by default).
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkPad")->isChecked());
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkEdgeBuffer")->isEnabled());
}

TEST_F(MakeISOPanelTest, GameFolderPopUpListsFoldersBesideThePreviousOne) {
  const fs::path a = f_.MakeGame("games/Alpha", "a.lyt");
  f_.MakeGame("games/Beta", "b.lyt");
  fs::create_directories(f_.Dir() / "games/NoXbe");
  // The pop-up lists the folders beside the previous game folder, here the contents of "games".
  f_.Context().settings->SetPreviousGameFolder(QPath(a));
  RightClick(FindControl(Main(), "cmdButton(0)"));
  QMenu& menu = Make().GameFolderMenu();
  QStringList captions;
  for (QAction* action : menu.actions())
    captions << action->text();
  // Eight entries: the two game folders plus six others; NoXbe is left out because it has no
  // default.xbe.
  EXPECT_EQ(captions.size(), 8) << captions.join("|").toStdString();
  EXPECT_TRUE(captions.contains("Alpha") && captions.contains("Beta"));
  EXPECT_FALSE(captions.contains("NoXbe"));
  // With no game folder chosen yet, the Xbox and Build entries are disabled.
  EXPECT_FALSE(FindControl<QAction>(menu, "mnuGameFolderXbox")->isEnabled());
  EXPECT_FALSE(FindControl<QAction>(menu, "mnuGameFolderBuild")->isEnabled());
  // The order of the two game folders is not fixed, so Beta's entry is found by its caption.
  const char* beta = captions[0] == "Beta" ? "mnuGameFolderPath(0)" : "mnuGameFolderPath(1)";
  ASSERT_TRUE(Pick(menu, beta));
  EXPECT_TRUE(Main().Work().Game().Folder().endsWith("/games/Beta"));
  RightClick(FindControl(Main(), "cmdButton(0)"));
  // Once a folder is chosen, the Build entry is enabled.
  EXPECT_TRUE(FindControl<QAction>(menu, "mnuGameFolderBuild")->isEnabled());
}

}  // namespace
}  // namespace tolvar

namespace tolvar {
namespace {

// Stands in for the download engine: records what it is asked and answers
// when the test says so.
class RecordingDownload : public DownloadHandOver {
 public:
  // Keeps each request and only the latest callback; the download finishes when the test calls
  // pending.
  void StartDownload(const DownloadRequest& request, DownloadFinished finished) override {
    requests.push_back(request);
    pending = std::move(finished);
  }
  std::vector<DownloadRequest> requests;
  DownloadFinished pending;
};

// A console game folder: its content file and a layout of part of it.
class ConsoleGameTest : public MakeISOPanelTest {
 protected:
  void SetUp() override {
    // A console listing: D lines start a folder and F lines give a file's name and size. The
    // layout below names only default.xbe and media\a.bik, leaving extra.txt, junk and b.bin out.
    testing::WriteText(f_.Dir() / "content.txt",
                       "D,F:\\Games\\Demo\r\nF,default.xbe,8192,0,0\r\nF,extra.txt,5,0,0\r\n"
                       "D,F:\\Games\\Demo\\media\r\nF,a.bik,100,0,0\r\nD,F:\\Games\\Demo\\junk\r\n"
                       "F,b.bin,3,0,0\r\n");
    testing::WriteText(f_.Dir() / "Demo.lyt",
                       "D,\\,0,0\r\nF,\\default.xbe,8192,0\r\nD,\\media,0,0\r\n"
                       "F,\\media\\a.bik,100,0\r\n");
    // The game folder is set from the listing rather than from a folder on disk.
    ASSERT_EQ(Main().Work().SetConsoleGameFolder(QPath(f_.Dir() / "content.txt"), "F:\\Games\\Demo",
                                                 "Demo Game", "4D530004"),
              GameFolder::kXboxOK);
    // Refreshes the panel from the game folder just set.
    Main().CheckMGameFolder();
    f_.ChooseLayout(f_.Dir() / "Demo.lyt");
    f_.ChooseImage(f_.Dir() / "Demo.iso");
    FindControl<QCheckBox>(Main(), "chkPad")->setChecked(false);
    // Folder verification is turned off because none of the listed files exist on disk.
    f_.Context().settings->SetVerifyGameFolder(false);
  }
  // Starts the job and lets its hand-over happen.
  bool StartAndWait() {
    const bool done = Make().StartJob(false);
    // The hand-over happens after a delay, so the wait is three times that delay before the result
    // is read.
    QTest::qWait(MakeISOJob::kDownloadDelayMs * 3);
    return done;
  }
  // Not in use until a test passes it to SetDownloadHandOver.
  RecordingDownload download_;
};

TEST_F(ConsoleGameTest, FileListHoldsWhatTheLayoutNames) {
  QStringList list;
  // Only the folders and files the layout names are listed, four lines in all; the trailing fields
  // of each file line are dropped.
  EXPECT_EQ(Main().GetFileListForDownload(list), 4);
  EXPECT_EQ(list, (QStringList{"D,F:\\Games\\Demo", "F,default.xbe,8192",
                               "D,F:\\Games\\Demo\\media", "F,a.bik,100"}));
}

TEST_F(ConsoleGameTest, BuildWaitsForTheDownloadThenRunsFromTheCopy) {
  Make().SetDownloadHandOver(&download_);
  // The job does not start while it waits for the download, so StartJob returns false and no
  // script is written yet.
  EXPECT_FALSE(StartAndWait());
  EXPECT_EQ(f_.LogFrom("Downloading Files..."),
            (QStringList{"Downloading Files...", QStringLiteral("\u2026\\Demo")}));
  ASSERT_EQ(download_.requests.size(), 1u);
  const DownloadRequest& r = download_.requests[0];
  EXPECT_EQ(r.folder, "F:\\Games\\Demo");
  EXPECT_EQ(r.suggestedName, "Demo Game");
  EXPECT_EQ(r.title, "Demo Game");
  // The counts cover what the layout names: two folders, two files, and 8192 + 100 = 8292 bytes.
  EXPECT_EQ(r.folderCount, 2);
  EXPECT_EQ(r.fileCount, 2);
  EXPECT_EQ(r.size, 8292);
  EXPECT_FALSE(fs::exists(DefaultScript()));

  const fs::path copy = f_.Dir() / "Demo copy";
  fs::create_directories(copy);
  // Reporting success with the copy's path lets the job go on: it builds from the copy, whose path
  // the script quotes, and then clears the panel.
  download_.pending(true, QPath(copy));
  EXPECT_FALSE(Main().Work().Game().FolderIsSet()) << "the job ran and reset the panel";
  ASSERT_TRUE(fs::exists(DefaultScript())) << f_.LogTexts().join("\n").toStdString();
  EXPECT_NE(ReadAll(DefaultScript()).find("'" + copy.string() + "'"), std::string::npos);
  EXPECT_TRUE(f_.LogTexts().contains(QStringLiteral("\u2026/Demo copy")));
}

TEST_F(ConsoleGameTest, FailedOrMissingDownloadCancels) {
  Make().SetDownloadHandOver(&download_);
  StartAndWait();
  // A failed download logs "Cancelled" and leaves the game folder marked as not downloaded.
  download_.pending(false, QString());
  EXPECT_EQ(f_.LogTexts().constLast(), "Cancelled");
  EXPECT_FALSE(Main().Work().Game().Downloaded());

  // With no hand-over at all, the job cancels in the same way and writes no script.
  Make().SetDownloadHandOver(nullptr);
  f_.Context().log->ClearComments();
  StartAndWait();
  EXPECT_EQ(f_.LogTexts().constLast(), "Cancelled");
  EXPECT_FALSE(fs::exists(DefaultScript()));
}

}  // namespace
}  // namespace tolvar
