// SPDX-License-Identifier: MIT
// The Extract ISO panel driven offscreen: the image and base-folder
// choices, the new-folder name, the job file and the script run as a
// terminal would run it, compared with unloom run directly.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/mainwindow/ExtractISOPanelController.h"
#include "gui/mainwindow/MainWindow.h"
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

// Each test gets a fresh JobFixture, so the program, its log, the queued dialog answers and the
// recorded terminal starts never carry over from one test to the next.
class ExtractISOPanelTest : public ::testing::Test {
 protected:
  // The Extract ISO panel is tab 1. Click asserts that the tab is visible before pressing it, and
  // the tests below expect the panel's controls to be shown.
  void SetUp() override { Click(FindControl(Main(), "tabPanel(1)")); }
  MainWindow& Main() { return f_.Main(); }
  ExtractISOPanelController& Extract() { return Main().ExtractJobs(); }
  QLineEdit& NewFolder() { return *FindControl<QLineEdit>(Main(), "txtNewFolder"); }
  // The script that a plain Extract click writes lands in the install folder under this fixed
  // name.
  fs::path DefaultScript() const { return f_.InstallFolder() / "ISO EXTRACT - Default.sh"; }

  // An image built by ironloom from a generated game.
  fs::path MakeImage(const std::string& name) {
    // The layout goes to Dir()/source.lyt, which is why the ironloom call below reads it from
    // there.
    const fs::path game = f_.MakeGame("source game", "source.lyt");
    const fs::path image = f_.Dir() / name;
    // Names such as "isos/One.iso" put the image in a subfolder, which must exist before ironloom
    // writes the image.
    fs::create_directories(image.parent_path());
    const auto r =
        testing::RunProgram("ironloom", {"-order", (f_.Dir() / "source.lyt").string(),
                                         "-newlayoutformat", game.string(), image.string()});
    // This is EXPECT rather than ASSERT, so a failed build is reported with the tool's output and
    // the image path is still returned.
    EXPECT_EQ(r.status, 0) << r.out;
    return image;
  }
  void ChooseImage(const fs::path& image) {
    // The path is queued before the click, so the file dialog that the button opens is answered
    // with it.
    f_.Ui().paths.push_back(QPath(image));
    Click(FindControl(Main(), "cmdButton(4)"));
  }
  void ChooseBase(const fs::path& folder) {
    // The folder is created first, so the chosen base exists on disk.
    fs::create_directories(folder);
    f_.Ui().paths.push_back(QPath(folder));
    Click(FindControl(Main(), "cmdButton(5)"));
  }
  JobFixture f_;
};

TEST_F(ExtractISOPanelTest, ScriptExtractsWhatUnloomExtractsWithHostilePaths) {
  // The folder and file names carry shell syntax: command substitution, backquotes, a variable and
  // single quotes. If the script expanded any of them, a file named x would appear in Dir(), which
  // the last line of this test rules out.
  const fs::path image = MakeImage("imgs $(touch x) 'q'/Game `id` $HOME.iso");
  ChooseImage(image);
  // The new-folder name is the image's file name without ".iso", kept literally with its
  // backquotes and dollar sign.
  EXPECT_EQ(NewFolder().text(), "Game `id` $HOME");
  // The tooltip gives the exact size as a locale-formatted byte count.
  EXPECT_EQ(FindControl<QLabel>(Main(), "lblEFileSize")->toolTip(),
            QLocale().toString(qint64(fs::file_size(image))) + " bytes");
  EXPECT_FALSE(FindControl(Main(), "cmdExtract")->isVisible()) << "no base folder yet";
  // Double and single quotes in the base folder test the script's quoting with the other kinds of
  // quote.
  const fs::path base = f_.Dir() / "base \"b\" it's";
  ChooseBase(base);
  EXPECT_TRUE(NewFolder().isEnabled());
  EXPECT_TRUE(FindControl(Main(), "cmdExtract")->isVisible());

  Click(FindControl(Main(), "cmdExtract"));
  // On failure the log texts are printed to explain why the script is missing.
  ASSERT_TRUE(fs::exists(DefaultScript())) << f_.LogTexts().join("\n").toStdString();
  ASSERT_EQ(f_.Shell().started.size(), 1u);
  // Each path in the log is shortened to an ellipsis followed by its last component.
  EXPECT_EQ(f_.LogFrom("Creating Batch File..."),
            (QStringList{"Creating Batch File...", QStringLiteral("\u2026/Game `id` $HOME.iso"),
                         QStringLiteral("\u2026/Game `id` $HOME"),
                         QStringLiteral("\u2026/ISO EXTRACT - Default.sh"),
                         QStringLiteral("Terminal: ") + testing::kTerminal, "Batch File Running",
                         "The job runs in its terminal window; its outcome is logged here."}));
  // The panel starts afresh after a job that ran.
  EXPECT_TRUE(NewFolder().text().isEmpty());
  EXPECT_FALSE(NewFolder().isEnabled());
  // The workspace forgets the image too, not only the panel's field.
  EXPECT_TRUE(Main().Work().ExtractImagePath().isEmpty());

  // RunScript feeds a newline on standard input to get past the script's pause, as a user pressing
  // ENTER would.
  const auto run = testing::RunScript(DefaultScript());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("READY TO EXTRACT ISO"), std::string::npos);
  // The outcome is logged on the program's poll, so the event loop must run. WaitForLog gives up
  // after 10 s.
  ASSERT_TRUE(f_.WaitForLog("Extraction finished"));
  EXPECT_EQ(f_.LogFrom("Extraction finished"),
            (QStringList{"Extraction finished", QStringLiteral("\u2026/Game `id` $HOME")}));
  // unloom, run directly on the same image into a separate folder, gives the reference result.
  const auto direct =
      testing::RunProgram("unloom", {image.string(), "-o", (f_.Dir() / "direct").string()});
  ASSERT_EQ(direct.status, 0) << direct.out;
  const auto extracted = testing::TreeContents(base / "Game `id` $HOME");
  EXPECT_FALSE(extracted.empty());
  // Every file's relative path and bytes must match. Checking that extracted is not empty keeps
  // two empty trees from passing.
  EXPECT_TRUE(extracted == testing::TreeContents(f_.Dir() / "direct"));
  // No file x means $(touch x) was never executed.
  EXPECT_FALSE(fs::exists(f_.Dir() / "x"));
}

TEST_F(ExtractISOPanelTest, OutputFolderAvoidsFilledFolders) {
  const fs::path image = MakeImage("Game.iso");
  const fs::path base = f_.Dir() / "base";
  // "Game" holds a file, so the output folder cannot be that one.
  testing::WriteText(base / "Game/kept.txt", "x");
  fs::create_directories(base / "Game (2)");  // empty: used
  ChooseImage(image);
  ChooseBase(base);
  ASSERT_TRUE(Extract().StartJob(false));
  EXPECT_TRUE(f_.LogTexts().contains(QStringLiteral("\u2026/Game (2)")));
  // The chosen output folder reaches unloom single-quoted after -o.
  EXPECT_NE(ReadAll(DefaultScript()).find("-o '" + (base / "Game (2)").string() + "'"),
            std::string::npos);
}

TEST_F(ExtractISOPanelTest, NewFolderNameLosesWhatAFolderNameCannotHold) {
  ChooseImage(MakeImage("Game.iso"));
  ChooseBase(f_.Dir() / "base");
  NewFolder().clear();
  QTest::keyClicks(&NewFolder(), "a\\b/c:d*e?f\"g<h>i|j");
  EXPECT_EQ(NewFolder().text(), "abcdefghij");
  NewFolder().clear();
  NewFolder().insert(QStringLiteral("  Pas\u00e9ted na\tme:  "));
  // insert() is a programmatic change, so textEdited is emitted by hand to run the panel's edit
  // handling as a paste would. The é, the tab and the colon are removed, while the outer spaces
  // stay for now.
  emit NewFolder().textEdited(NewFolder().text());
  EXPECT_EQ(NewFolder().text(), "  Pasted name  ");

  // Trimmed when the job starts, and shown so.
  RightClick(FindControl(Main(), "cmdExtract"));
  ASSERT_TRUE(Pick(Extract().StartMenu(), "mnuBatchOnly"));
  // The batch-only entry writes "<image name> EXTRACT ISO.sh" next to the image, not the default
  // script in the install folder.
  EXPECT_TRUE(fs::exists(f_.Dir() / "Game EXTRACT ISO.sh")) << "beside the image";
  EXPECT_TRUE(f_.Shell().started.empty());
  // The closing quote right after "Pasted name" shows that the outer spaces were trimmed.
  EXPECT_NE(ReadAll(f_.Dir() / "Game EXTRACT ISO.sh").find("/base/Pasted name'"),
            std::string::npos);
}

TEST_F(ExtractISOPanelTest, Refusals) {
  const fs::path image = MakeImage("Game.iso");
  ChooseImage(image);
  ChooseBase(f_.Dir() / "base");
  const auto Run = [&] {
    // The log is cleared before each attempt, so the returned texts belong only to this refusal.
    f_.Context().log->ClearComments();
    EXPECT_FALSE(Extract().StartJob(false));
    return f_.LogTexts();
  };
  NewFolder().setText("   ");
  // A name of nothing but spaces counts as unset, and the field is emptied.
  EXPECT_EQ(Run().value(0), "[ERR_NEWFOLDERNOTSET] New folder not specified");
  EXPECT_TRUE(NewFolder().text().isEmpty());

  NewFolder().setText("Game");
  // Removing the image after it was chosen makes the refusal happen at job start.
  fs::remove(image);
  EXPECT_EQ(Run(), (QStringList{"[ERR_FILENOTFOUND] File not found",
                                QStringLiteral("\u2026/Game.iso was not found."),
                                "The file may have been deleted, moved, or renamed.",
                                "To continue, select another file."}));
  EXPECT_TRUE(f_.Shell().started.empty());

  // Choosing the text file is refused at once, without a StartJob call, so the log is cleared here
  // by hand.
  f_.Context().log->ClearComments();
  testing::WriteText(f_.Dir() / "notes.txt", "x");
  ChooseImage(f_.Dir() / "notes.txt");
  EXPECT_EQ(f_.LogTexts(), (QStringList{"[ERR_INVALIDISOFILE] Unrecognized ISO file",
                                        QStringLiteral("\u2026/notes.txt was not recognized as a "
                                                       "valid ISO file."),
                                        "To continue, select another ISO file to extract."}));
}

TEST_F(ExtractISOPanelTest, MissingExtractorIsNamed) {
  // A second fixture whose extractor path points to a folder that does not exist. The find string
  // includes the build folder and the closing "<", so it picks out the extractexe value that
  // JobConfiguration wrote.
  JobFixture f(testing::JobConfiguration(TOLVAR_BIN_DIR "/unloom<", "/nowhere/unloom<"));
  QString name = "Game";
  // The image "/x.iso" does not exist either, yet the messages name unloom, so the extractor is
  // checked first.
  EXPECT_FALSE(
      ExtractISOJob(f.Context(), f.Main().Work().Game()).StartExtract("/x.iso", name, false));
  EXPECT_EQ(f.LogTexts(), (QStringList{"[ERR_FILENOTFOUND] File not found",
                                       QStringLiteral("\u2026/unloom was not found."),
                                       "To continue, you need to install unloom v2.0x",
                                       "into the same folder as TolvarGUI."}));
}

TEST_F(ExtractISOPanelTest, PopUpsOfferThePreviousFolders) {
  // Both remembered folders point to a folder that was never created.
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir() / "gone"));
  f_.Context().settings->SetPreviousExtractFolder(QPath(f_.Dir() / "gone"));
  RightClick(FindControl(Main(), "cmdButton(4)"));
  EXPECT_EQ(FindControl<QAction>(Extract().OpenISOMenu(), "mnuOpenISOPath(0)")->text(),
            "No Previously Saved ISO Folder");
  RightClick(FindControl(Main(), "cmdButton(5)"));
  EXPECT_EQ(FindControl<QAction>(Extract().BaseFolderMenu(), "mnuExtractToPath(0)")->text(),
            "No Previously Saved Extract Folder");
  // The base-folder pop-up stays shown after the right-click, so it is hidden before the menus are
  // built again.
  Extract().BaseFolderMenu().hide();

  // The image is the only file in its own subfolder.
  const fs::path image = MakeImage("isos/One.iso");
  f_.Context().settings->SetPreviousISOFolder(QPath(image.parent_path()));
  f_.Context().settings->SetPreviousExtractFolder(QPath(f_.Dir()));
  RightClick(FindControl(Main(), "cmdButton(4)"));
  EXPECT_EQ(FindControl<QAction>(Extract().OpenISOMenu(), "mnuOpenISOPath(0)")->text(), "One.iso");
  // Pick needs the pop-up to be shown, which the right-click above did.
  ASSERT_TRUE(Pick(Extract().OpenISOMenu(), "mnuOpenISOPath(0)"));
  EXPECT_EQ(Main().Work().ExtractImagePath(), QPath(image));
  RightClick(FindControl(Main(), "cmdButton(5)"));
  ASSERT_TRUE(Pick(Extract().BaseFolderMenu(), "mnuExtractToPath(0)"));
  // A picked base folder is stored as the workspace game's folder.
  EXPECT_EQ(Main().Work().Game().Folder(), QPath(f_.Dir()));
  // Once a base folder is set, the free space is shown in KB and Extract appears.
  EXPECT_TRUE(FindControl<QLabel>(Main(), "lblEFreeSpace")->text().endsWith(" KB"));
  EXPECT_TRUE(FindControl(Main(), "cmdExtract")->isVisible());
}

}  // namespace
}  // namespace tolvar
