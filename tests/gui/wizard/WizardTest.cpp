// SPDX-License-Identifier: MIT
// The ISO creation wizard walked page by page offscreen, with a layout that
// can still be layer-optimised and with a single-layer one; and its page
// order and confirmation list on their own.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/jobs/WizardPages.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/wizard/IsoWizard.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/mainwindow/JobTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::FindControl;
using testing::JobFixture;
using testing::QPath;
using testing::ReadAll;

// Each case gives a page, whether optimisation applies, and the expected next and previous page.
// When it cannot apply, page 3 is skipped both ways: from 2 the next page is 4, and from 4 the
// previous page is 2. Page 0 stays put going back, and page 7 stays put both ways.
TEST(WizardPages, OptimisationPageIsSkippedBothWaysWhenItCannotApply) {
  const struct {
    int page;
    bool canOptimize;
    int next, previous;
  } cases[] = {
      {0, true, 1, 0}, {1, true, 2, 0},  {2, true, 3, 1},  {2, false, 4, 1}, {3, true, 4, 2},
      {4, true, 5, 3}, {4, false, 5, 2}, {5, false, 6, 4}, {6, false, 7, 5}, {7, true, 7, 7},
  };
  for (const auto& c : cases) {
    // The page and the flag are streamed so a failure names its case.
    EXPECT_EQ(NextWizardPage(c.page, c.canOptimize), c.next) << c.page << c.canOptimize;
    EXPECT_EQ(PreviousWizardPage(c.page, c.canOptimize), c.previous) << c.page << c.canOptimize;
  }
}

TEST(WizardPages, ConfirmationListsTheChoices) {
  // The edge buffer size "035" must come out as "35MB" in the last line.
  WizardChoices c{"/g/Game", "/l/Game.lyt", true, 2, "/i/Game.iso", true, true, "035"};
  const auto Texts = [](const WizardChoices& choices) {
    QStringList texts;
    for (const ConfirmationLine& line : ConfirmationLines(choices))
      texts << line.text;
    return texts;
  };
  // Paths are shown as an ellipsis plus their last component, with the full path kept for the
  // tooltip.
  EXPECT_EQ(Texts(c),
            (QStringList{QStringLiteral(" \u2026/Game"), QStringLiteral(" \u2026/Game.lyt"),
                         "Applying Type 2 Layer Optimization", QStringLiteral(" \u2026/Game.iso"),
                         "Padding ISO to 4.38GB", "Outer Edge Buffering of 35MB"}));
  EXPECT_EQ(ConfirmationLines(c)[0].toolTip, "Using Game Folder: /g/Game");
  EXPECT_EQ(ConfirmationLines(c)[1].toolTip, "Using Layout File: /l/Game.lyt");
  EXPECT_EQ(ConfirmationLines(c)[3].toolTip, "Saving to ISO: /i/Game.iso");
  // Without optimisation its line is dropped, so the image line moves up to index 2. With the pad
  // off, the buffer line also reads "No Outer Edge Buffering", even though edgeBuffer is still
  // true.
  c.canOptimize = false;
  c.pad = false;
  EXPECT_EQ(Texts(c).mid(2), (QStringList{QStringLiteral(" \u2026/Game.iso"), "No padding",
                                          "No Outer Edge Buffering"}));
  c.pad = true;
  c.edgeBuffer = false;
  // With the pad on, turning off the buffer alone gives the same text.
  EXPECT_EQ(Texts(c).constLast(), "No Outer Edge Buffering");
  // " WIZARD" goes before the last extension only: "Game.v2.lyt" becomes "Game.v2 WIZARD.lyt".
  EXPECT_EQ(WizardLayoutPath("/l/Game.v2.lyt"), "/l/Game.v2 WIZARD.lyt");
}

// Drives the wizard through the fixture's main window and scripted interface. pageProblems_
// gathers the accessibility problems of each page left through Next, and the full walks expect it
// to stay empty.
class WizardTest : public ::testing::Test {
 protected:
  MainWindow& Main() { return f_.Main(); }
  // Throws instead of returning null, so a step taken after the wizard has gone fails the test
  // instead of dereferencing null.
  IsoWizard& Wizard() {
    IsoWizard* wizard = Main().Wizard();
    if (!wizard)
      throw std::runtime_error("the wizard is not open");
    return *wizard;
  }
  // An ASSERT inside a void helper returns only from the helper; a later Wizard() call then
  // throws.
  void Open() {
    Click(FindControl(Main(), "cmdWizard"));
    ASSERT_NE(Main().Wizard(), nullptr);
  }
  QPushButton* Button(const char* name) { return FindControl<QPushButton>(Wizard(), name); }
  // Every page is read as a screen reader reads it before it is left.
  void Next() {
    // Each problem is prefixed with the number of the page it was found on.
    for (const QString& problem : testing::AccessibilityProblems(&Wizard()))
      pageProblems_ << QStringLiteral("page %1: ").arg(Wizard().CurrentPage()) + problem;
    Click(Button("cmdNext"));
  }
  void Previous() { Click(Button("cmdPrevious")); }
  // Queues the path on the fixture's scripted interface before clicking, so the dialog the click
  // opens answers with it.
  void Browse(const char* button, const fs::path& path) {
    f_.Ui().paths.push_back(QPath(path));
    Click(FindControl(Wizard(), button));
  }
  bool NextEnabled() { return Button("cmdNext")->isEnabled(); }
  // Opens the wizard and chooses a single-layer game's folder, layout and
  // image, up to the image page.
  void WalkToTheImage(const fs::path& game, const fs::path& layout, const fs::path& image) {
    // The first Next leaves the welcome page. A single-layer layout makes the next Next skip the
    // optimisation page and land on the image page.
    Open();
    Next();
    Browse("cmdBrowseGameFolder", game);
    Next();
    Browse("cmdBrowseLayoutFile", layout);
    Next();
    Browse("cmdBrowseSaveISO", image);
  }
  QStringList Confirmation() {
    QStringList texts;
    auto* list = FindControl<QListWidget>(Wizard(), "lvwConfirm");
    for (int i = 0; i < list->count(); ++i)
      texts << list->item(i)->text();
    return texts;
  }
  // Waits for the closed wizard to go.
  bool WaitClosed() {
    // Waits at most 100 times 10 ms while events are processed, so a close that happens later can
    // complete.
    for (int i = 0; i < 100 && Main().Wizard(); ++i)
      QTest::qWait(10);
    return !Main().Wizard();
  }
  JobFixture f_;
  QStringList pageProblems_;
};

TEST_F(WizardTest, WalksAnOptimisableLayoutToABuild) {
  const fs::path game = f_.MakeGame("Game", "lyt/Dual.lyt", true);
  // The previous ISO folder points to a folder that does not exist; the check on lstISOFiles
  // further down expects the proposal list to stay hidden.
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir() / "gone"));
  Open();
  // The main window stays disabled for as long as the wizard is open.
  EXPECT_FALSE(Main().isEnabled());
  EXPECT_EQ(Wizard().CurrentPage(), kPageWelcome);
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblCaption(0)")->text(),
            "Welcome to the ISO Creation Wizard");
  EXPECT_FALSE(Button("cmdPrevious")->isEnabled());
  Next();

  // Game folder: a root is refused with a message, a game folder taken.
  EXPECT_EQ(Wizard().CurrentPage(), kPageGameFolder);
  EXPECT_FALSE(NextEnabled());
  // A root folder is refused with a message box and an ERR_NODRIVEASPATH log line, and Next stays
  // disabled.
  Browse("cmdBrowseGameFolder", "/");
  ASSERT_EQ(f_.Ui().messages.size(), 1u);
  EXPECT_EQ(f_.Ui().messages[0].text,
            "Oops, the folder you selected was a root folder.\r\nI cannot use root folders when "
            "building an ISO.\r\n\r\nPlease select another folder.");
  EXPECT_EQ(f_.Ui().messages[0].title, "TolvarGUI v1.2.0");
  EXPECT_TRUE(f_.LogTexts().contains("[ERR_NODRIVEASPATH] Game folder cannot be the root folder"));
  EXPECT_FALSE(NextEnabled());
  Browse("cmdBrowseGameFolder", game);
  EXPECT_TRUE(NextEnabled());
  EXPECT_EQ(FindControl<QLineEdit>(Wizard(), "txtGameFolder")->toolTip(), QPath(game));
  EXPECT_EQ(Main().Work().Game().Folder(), QPath(game));
  Next();

  // Layout: a broken one is refused, the dual-layer one taken.
  EXPECT_EQ(Wizard().CurrentPage(), kPageLayout);
  // A layout line without sizes makes loading fail, and Next stays disabled.
  testing::WriteText(f_.Dir() / "lyt/Broken.lyt", "F,no sizes here\r\n");
  Browse("cmdBrowseLayoutFile", f_.Dir() / "lyt/Broken.lyt");
  EXPECT_TRUE(f_.Ui().messages.back().text.startsWith(
      "Oops, there was an error while trying to load this layout file."));
  EXPECT_FALSE(NextEnabled());
  Browse("cmdBrowseLayoutFile", f_.Dir() / "lyt/Dual.lyt");
  EXPECT_TRUE(NextEnabled());
  Next();

  // The optimisation page, then the image, and back and forth between them.
  EXPECT_EQ(Wizard().CurrentPage(), kPageOptimize);
  EXPECT_FALSE(NextEnabled());
  // Next is held back until a type is chosen; optType(0) is what the confirmation later reads as
  // Type 1.
  Click(FindControl<QRadioButton>(Wizard(), "optType(0)"));
  EXPECT_TRUE(NextEnabled());
  Next();
  EXPECT_EQ(Wizard().CurrentPage(), kPageImage);
  // Going back from the image page returns to the optimisation page, because this layout can be
  // optimised.
  Previous();
  EXPECT_EQ(Wizard().CurrentPage(), kPageOptimize);
  Next();
  // No image has been chosen yet, so the image page still holds Next back.
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(FindControl(Wizard(), "lstISOFiles")->isVisible()) << "no previous ISO folder yet";
  Browse("cmdBrowseSaveISO", f_.Dir() / "Game.iso");
  // The proposed file name comes from the layout "Dual", not from the game folder "Game".
  EXPECT_EQ(f_.Ui().fileDialogs.back().defaultName, "Dual.iso");
  EXPECT_EQ(Main().Work().ImagePath(), QPath(f_.Dir() / "Game.iso"));
  EXPECT_TRUE(NextEnabled());
  Next();

  // Options go straight to the main window.
  EXPECT_EQ(Wizard().CurrentPage(), kPageOptions);
  // The option boxes write straight through to the main window. After the pad is unticked, main's
  // chkPad is clear, while its edge buffer stays ticked even though the wizard has disabled that
  // box.
  FindControl<QCheckBox>(Wizard(), "chkPad")->setChecked(true);
  FindControl<QCheckBox>(Wizard(), "chkEdgeBuffer")->setChecked(true);
  EXPECT_TRUE(FindControl(Wizard(), "txtEdgeBufferSize")->isEnabled());
  // The buffer lies inside the padded area: no pad, no buffer.
  FindControl<QCheckBox>(Wizard(), "chkPad")->setChecked(false);
  EXPECT_FALSE(FindControl(Wizard(), "chkEdgeBuffer")->isEnabled());
  EXPECT_FALSE(FindControl(Wizard(), "txtEdgeBufferSize")->isEnabled());
  EXPECT_FALSE(FindControl<QCheckBox>(Main(), "chkPad")->isChecked());
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkEdgeBuffer")->isChecked());
  Next();

  EXPECT_EQ(Wizard().CurrentPage(), kPageConfirm);
  EXPECT_EQ(Button("cmdNext")->text(), "Make ISO");
  EXPECT_EQ(Confirmation(),
            (QStringList{QStringLiteral(" \u2026/Game"), QStringLiteral(" \u2026/Dual.lyt"),
                         "Applying Type 1 Layer Optimization", QStringLiteral(" \u2026/Game.iso"),
                         "No padding", "No Outer Edge Buffering"}));
  // Clearing the log here means the first log lines checked after the build are the optimisation's
  // own.
  f_.Context().log->ClearComments();
  Next();

  // The job: the layout optimised into " WIZARD.lyt", reopened, built.
  EXPECT_EQ(Wizard().CurrentPage(), kPageFinished);
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblStatus(0)")->text(), "Done")
      << f_.LogTexts().join("\n").toStdString();
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblStatus(1)")->text(),
            "Ironloom is now running and creating your optimized ISO.");
  // The optimised layout is written beside its source with " WIZARD" added to its name.
  const fs::path optimised = f_.Dir() / "lyt/Dual WIZARD.lyt";
  ASSERT_TRUE(fs::exists(optimised));
  EXPECT_NE(ReadAll(optimised).find("# OPT-TYPE    : TYPE-1"), std::string::npos);
  EXPECT_EQ(f_.LogTexts().mid(0, 5),
            (QStringList{"Optimizing Layout...", QStringLiteral("\u2026/Dual.lyt"),
                         "Applying Type 1 Layer Optimization",
                         QStringLiteral("\u2026/Dual WIZARD.lyt"), "DONE"}));
  // The build script must name the optimised layout, and running it must produce Game.iso.
  const std::string script = ReadAll(f_.InstallFolder() / "ISO BUILD - Default.sh");
  EXPECT_NE(script.find("Dual WIZARD.lyt"), std::string::npos) << script;
  const auto run = testing::RunScript(f_.InstallFolder() / "ISO BUILD - Default.sh");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(f_.Dir() / "Game.iso"));

  EXPECT_EQ(Button("cmdNext")->text(), "Exit");
  EXPECT_FALSE(Button("cmdPrevious")->isEnabled());
  EXPECT_FALSE(Button("cmdCancel")->isEnabled());
  EXPECT_FALSE(Main().isEnabled());
  Next();
  EXPECT_TRUE(WaitClosed());
  EXPECT_TRUE(Main().isEnabled());
  // No page left through Next reported any accessibility problem.
  EXPECT_EQ(pageProblems_, QStringList());
}

TEST_F(WizardTest, SingleLayerLayoutSkipsTheOptimisationPage) {
  const fs::path game = f_.MakeGame("Plain", "Plain.lyt");
  // The remembered folders fill the game-folder list with folders found beside the previous one,
  // and the image page with proposed names.
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir()));
  f_.Context().settings->SetPreviousGameFolder(QPath(game));
  Open();
  Next();
  // The folder found beside the previous one, taken by a double click.
  auto* folders = FindControl<QListWidget>(Wizard(), "lstGameFolders");
  ASSERT_EQ(folders->count(), 1);
  EXPECT_EQ(folders->item(0)->text(), "Plain");
  // Emitting the signal directly stands for a double click on the item.
  emit folders->itemDoubleClicked(folders->item(0));
  EXPECT_TRUE(NextEnabled());
  Next();
  Browse("cmdBrowseLayoutFile", f_.Dir() / "Plain.lyt");
  Next();
  EXPECT_EQ(Wizard().CurrentPage(), kPageImage);
  auto* proposals = FindControl<QListWidget>(Wizard(), "lstISOFiles");
  ASSERT_EQ(proposals->count(), 2);
  EXPECT_EQ(proposals->item(0)->text(), "Plain.iso");
  EXPECT_EQ(proposals->item(1)->text(), "Tolvar Demo.iso");
  // Once Plain.iso exists, choosing it asks whether to overwrite. With no answer queued it is
  // refused; with kYes queued it is taken.
  testing::WriteText(f_.Dir() / "Plain.iso", "old");
  emit proposals->itemDoubleClicked(proposals->item(0));
  EXPECT_FALSE(NextEnabled()) << "an existing file is kept without a yes";
  f_.Ui().answers.push_back(MsgResult::kYes);
  emit proposals->itemDoubleClicked(proposals->item(0));
  EXPECT_TRUE(NextEnabled());
  // Back from the image page lands on the layout page, because the optimisation page is skipped.
  Previous();
  EXPECT_EQ(Wizard().CurrentPage(), kPageLayout);
  // Layout to image (the image is kept), image to options, options to confirmation.
  Next();
  Next();
  Next();
  EXPECT_EQ(Confirmation().size(), 5) << "no optimisation line";
  Next();
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblStatus(0)")->text(), "Done");
  EXPECT_FALSE(fs::exists(f_.Dir() / "Plain WIZARD.lyt"));
  // Exactly one shell process was started, for the build.
  EXPECT_EQ(f_.Shell().started.size(), 1u);
}

TEST_F(WizardTest, FailedOptimisationEndsWithTheErrorPage) {
  const fs::path game = f_.MakeGame("Game", "Dual.lyt", true);
  // A folder under the optimised layout's name makes writing that file fail.
  fs::create_directories(f_.Dir() / "Dual WIZARD.lyt");  // cannot be written as a file
  Open();
  Next();
  Browse("cmdBrowseGameFolder", game);
  Next();
  Browse("cmdBrowseLayoutFile", f_.Dir() / "Dual.lyt");
  Next();
  // optType(1) is what the confirmation reads as Type 2.
  Click(FindControl<QRadioButton>(Wizard(), "optType(1)"));
  Next();
  Browse("cmdBrowseSaveISO", f_.Dir() / "Game.iso");
  Next();
  Next();
  EXPECT_TRUE(Confirmation().contains("Applying Type 2 Layer Optimization"));
  Next();
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblStatus(0)")->text(), "Error");
  EXPECT_TRUE(f_.LogTexts().contains("[ERR_OPTFAILED] Fatal error during optimization"));
  EXPECT_TRUE(f_.Ui().messages.back().text.startsWith(
      "Oops, there was an error while optimizing your layout."));
  // A failed optimisation starts no build.
  EXPECT_TRUE(f_.Shell().started.empty());
}

// A ".cci" name builds a CCI image: the save dialog offers the three kinds,
// the pad cannot be ticked for it, and the log reports what was written.
TEST_F(WizardTest, CompressedImageIsBuiltUnpadded) {
  const fs::path game = f_.MakeGame("Game", "Game.lyt");
  WalkToTheImage(game, f_.Dir() / "Game.lyt", f_.Dir() / "Game.cci");
  // The filter is a pipe-separated list of description and pattern pairs.
  EXPECT_EQ(f_.Ui().fileDialogs.back().filter,
            "ISO files (*.iso)|*.iso|CSO files (*.cso)|*.cso|CCI files (*.cci)|*.cci|"
            "All files (*.*)|*.*");
  Next();
  EXPECT_EQ(Wizard().CurrentPage(), kPageOptions);
  auto* pad = FindControl<QCheckBox>(Wizard(), "chkPad");
  // For a CCI image the pad is unticked and locked, and the edge buffer is locked with it.
  EXPECT_FALSE(pad->isChecked());
  EXPECT_FALSE(pad->isEnabled());
  EXPECT_FALSE(FindControl(Wizard(), "chkEdgeBuffer")->isEnabled());
  EXPECT_TRUE(testing::KeepScreenshot(Wizard(), "wizard-options-for-compressed-image"));
  Next();
  // mid(3) skips the three path lines; a single-layer layout adds no optimisation line.
  EXPECT_EQ(Confirmation().mid(3), (QStringList{"No padding", "No Outer Edge Buffering"}));
  Next();
  EXPECT_EQ(FindControl<QLabel>(Wizard(), "lblStatus(0)")->text(), "Done")
      << f_.LogTexts().join("\n").toStdString();
  const auto run = testing::RunScript(f_.InstallFolder() / "ISO BUILD - Default.sh");
  ASSERT_EQ(run.status, 0) << run.out;
  // The build's report is waited for in the log before the image is checked.
  ASSERT_TRUE(f_.WaitForLog("Build finished")) << f_.LogTexts().join("\n").toStdString();
  EXPECT_EQ(ReadAll(f_.Dir() / "Game.cci").substr(0, 4), "CCIM");
  // value(2) is the second line after "Build finished"; it is empty if the log ends sooner, so the
  // check fails rather than crashing.
  EXPECT_TRUE(f_.LogFrom("Build finished").value(2).startsWith("Compressed image: CCI, "))
      << f_.LogTexts().join("\n").toStdString();

  // Back on a plain image the pad can be ticked again.
  Next();
  ASSERT_TRUE(WaitClosed());
  // A new walk with a ".iso" name must unlock the pad again, so the CCI lock does not carry over.
  WalkToTheImage(game, f_.Dir() / "Game.lyt", f_.Dir() / "Game.iso");
  Next();
  EXPECT_TRUE(FindControl(Wizard(), "chkPad")->isEnabled());
  EXPECT_EQ(pageProblems_, QStringList());
}

TEST_F(WizardTest, CancelKeepsTheChoicesInTheMainWindow) {
  const fs::path game = f_.MakeGame("Game", "Game.lyt");
  Open();
  Next();
  Browse("cmdBrowseGameFolder", game);
  // Cancelling after a folder is chosen keeps that folder in the workspace and in the main
  // window's field.
  Click(Button("cmdCancel"));
  EXPECT_TRUE(WaitClosed());
  EXPECT_TRUE(Main().isEnabled());
  EXPECT_EQ(Main().Work().Game().Folder(), QPath(game));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->toolTip(), QPath(game));
}

}  // namespace
}  // namespace tolvar
