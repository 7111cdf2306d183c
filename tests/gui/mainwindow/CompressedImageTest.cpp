// SPDX-License-Identifier: MIT
// CSO and CCI images in the two work panels: written by a Make ISO job run
// through the real ironloom and reported in the log, never padded, offered
// by the dialogs and pop-ups, and extracted by the real unloom.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include "gui/core/FileKinds.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/jobs/ImageSummary.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/ExtractISOPanelController.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/workspace/Workspace.h"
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
using testing::RightClick;

// The filter lists label and pattern pairs separated by "|". The save dialog and the open dialog
// both use it.
const QString kImageFilter = QStringLiteral(
    "ISO files (*.iso)|*.iso|CSO files (*.cso)|*.cso|CCI files (*.cci)|*.cci|All files (*.*)|*.*");

class CompressedImageTest : public ::testing::Test {
 protected:
  MainWindow& Main() { return f_.Main(); }
  QCheckBox& Pad() { return *FindControl<QCheckBox>(Main(), "chkPad"); }
  QCheckBox& EdgeBuffer() { return *FindControl<QCheckBox>(Main(), "chkEdgeBuffer"); }
  // Both scripts are written to the install folder by the jobs. The tests run them in place of a
  // real shell.
  fs::path BuildScript() const { return f_.InstallFolder() / "ISO BUILD - Default.sh"; }
  fs::path ExtractScript() const { return f_.InstallFolder() / "ISO EXTRACT - Default.sh"; }
  void ChooseAll(const std::string& image) {
    f_.ChooseGameFolder(f_.MakeGame("Game", "Game.lyt"));
    f_.ChooseLayout(f_.Dir() / "Game.lyt");
    f_.ChooseImage(f_.Dir() / image);
  }
  // The bytes of the XDVDFS image ironloom writes for the same game.
  uint64_t PlainImageBytes() {
    // Builds an uncompressed image of the same game. Its size is the image size the build summary
    // is expected to report.
    const auto r = testing::RunProgram(
        "ironloom", {"-order", (f_.Dir() / "Game.lyt").string(), "-newlayoutformat",
                     (f_.Dir() / "Game").string(), (f_.Dir() / "plain.iso").string()});
    EXPECT_EQ(r.status, 0) << r.out;
    return fs::file_size(f_.Dir() / "plain.iso");
  }
  JobFixture f_;
};

TEST_F(CompressedImageTest, MakeISOWritesTheKindTheNameAsksForAndLogsItsSize) {
  const struct {
    const char* image;
    ImageKind kind;
    const char* magic;
  } cases[] = {{"Game.cso", ImageKind::kCso, "CISO"}, {"Game.CCI", ImageKind::kCci, "CCIM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    ChooseAll(c.image);
    Click(FindControl(Main(), "cmdMakeISO"));
    ASSERT_TRUE(fs::exists(BuildScript())) << f_.LogTexts().join("\n").toStdString();
    EXPECT_TRUE(f_.LogTexts().contains("No padding"));
    const auto run = testing::RunScript(BuildScript());
    ASSERT_EQ(run.status, 0) << run.out;
    // The log only shows "Build finished" after the script has run, so the test waits for it.
    ASSERT_TRUE(f_.WaitForLog("Build finished")) << f_.LogTexts().join("\n").toStdString();
    const fs::path image = f_.Dir() / c.image;
    EXPECT_EQ(testing::ReadAll(image).substr(0, 4), c.magic);
    // The stored size comes from the compressed file on disk, and the image size from the plain
    // build. The next check requires the stored size to be smaller.
    const ImageSummary expected{c.kind, qint64(PlainImageBytes()), qint64(fs::file_size(image))};
    EXPECT_LT(expected.storedBytes, expected.imageBytes) << "the generated game compresses";
    EXPECT_EQ(f_.LogFrom("Build finished"),
              (QStringList{"Build finished", QStringLiteral("\u2026/") + c.image,
                           ImageSummaryText(expected)}));
    const auto out =
        testing::RunProgram("unloom", {image.string(), "-o", (f_.Dir() / "out").string()});
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_TRUE(testing::TreeContents(f_.Dir() / "out") ==
                testing::TreeContents(f_.Dir() / "Game"));
    Main().Log().ShowOrRaise();
    EXPECT_TRUE(testing::KeepScreenshot(
        Main().Log(), QStringLiteral("log-after-%1-build").arg(ImageKindName(c.kind))));
    // The output tree and the log are cleared so the next case starts from nothing.
    fs::remove_all(f_.Dir() / "out");
    f_.Context().log->ClearComments();
  }
}

// ironloom refuses -pad for a compressed image: the panel takes the tick
// away with a word, and a pad that comes back some other way stops the job
// before anything is written or started.
TEST_F(CompressedImageTest, ACompressedImageIsNeverPadded) {
  ChooseAll("Game.iso");
  Pad().setChecked(true);
  EdgeBuffer().setChecked(true);
  ASSERT_TRUE(EdgeBuffer().isEnabled());
  f_.Context().log->ClearComments();
  // Switching to a .cso name clears Pad and disables both Pad and the edge buffer. Only one log
  // line explains why.
  f_.ChooseImage(f_.Dir() / "Game.cso");
  EXPECT_FALSE(Pad().isChecked());
  EXPECT_FALSE(Pad().isEnabled());
  EXPECT_FALSE(EdgeBuffer().isEnabled());
  EXPECT_FALSE(Main().Work().Pad());
  EXPECT_TRUE(testing::KeepScreenshot(Main(), "panel-with-compressed-image"));
  EXPECT_EQ(f_.LogTexts(),
            QStringList{"\"Pad ISO to 4.38GB\" is off: a CSO or CCI image is never padded."});
  f_.ChooseImage(f_.Dir() / "Game.iso");
  EXPECT_TRUE(Pad().isEnabled());

  f_.ChooseImage(f_.Dir() / "Game.cci");
  // Setting the pad through the workspace skips the panel. StartJob must then refuse with two log
  // lines, write no build script and start nothing.
  Main().Work().SetPad(true);
  f_.Context().log->ClearComments();
  EXPECT_FALSE(Main().MakeJobs().StartJob(false));
  EXPECT_EQ(f_.LogTexts(),
            (QStringList{"A CSO or CCI image cannot be padded.",
                         "To continue, untick \"Pad ISO to 4.38GB\" or save the image as .iso."}));
  EXPECT_FALSE(fs::exists(BuildScript()));
  EXPECT_TRUE(f_.Shell().started.empty());
}

TEST_F(CompressedImageTest, DialogsOfferTheThreeKinds) {
  f_.ChooseImage(f_.Dir() / "Game.cso");
  EXPECT_EQ(f_.Ui().fileDialogs.back().title, "Save ISO As");
  EXPECT_EQ(f_.Ui().fileDialogs.back().filter, kImageFilter);
  EXPECT_EQ(Main().Work().ImagePath(), QPath(f_.Dir() / "Game.cso"));

  Click(FindControl(Main(), "tabPanel(1)"));
  // An empty path is queued as the open dialog's answer. Only the dialog's title and filter are
  // checked.
  f_.Ui().paths.push_back(QString());
  Click(FindControl(Main(), "cmdButton(4)"));
  EXPECT_EQ(f_.Ui().fileDialogs.back().title, "Open ISO File");
  EXPECT_EQ(f_.Ui().fileDialogs.back().filter, kImageFilter);
}

class CompressedExtractTest : public CompressedImageTest {
 protected:
  // Each extract test starts on the panel behind "tabPanel(1)".
  void SetUp() override { Click(FindControl(Main(), "tabPanel(1)")); }
  fs::path MakeImage(const std::string& name) {
    const fs::path game = f_.MakeGame("Game", "Game.lyt");
    // The name's extension decides the format ironloom writes, as the Make ISO test above shows.
    const auto r = testing::RunProgram(
        "ironloom", {"-order", (f_.Dir() / "Game.lyt").string(), "-newlayoutformat", game.string(),
                     (f_.Dir() / name).string()});
    EXPECT_EQ(r.status, 0) << r.out;
    return f_.Dir() / name;
  }
  void ChooseImage(const fs::path& image) {
    // The path is queued before the click, so the open dialog returns it.
    f_.Ui().paths.push_back(QPath(image));
    Click(FindControl(Main(), "cmdButton(4)"));
  }
};

TEST_F(CompressedExtractTest, ExtractISOTakesCompressedImages) {
  for (const char* name : {"Game.cso", "Game.cci"}) {
    SCOPED_TRACE(name);
    const fs::path image = MakeImage(name);
    ChooseImage(image);
    EXPECT_EQ(Main().Work().ExtractImagePath(), QPath(image));
    // The suggested new folder is the image's base name, "Game".
    EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtNewFolder")->text(), "Game");
    fs::create_directories(f_.Dir() / "base");
    // The queued base folder answers the dialog behind cmdButton(5). The extraction then lands in
    // base/Game, whose tree must match the source game.
    f_.Ui().paths.push_back(QPath(f_.Dir() / "base"));
    Click(FindControl(Main(), "cmdButton(5)"));
    Click(FindControl(Main(), "cmdExtract"));
    ASSERT_TRUE(fs::exists(ExtractScript())) << f_.LogTexts().join("\n").toStdString();
    ASSERT_EQ(testing::RunScript(ExtractScript()).status, 0);
    ASSERT_TRUE(f_.WaitForLog("Extraction finished")) << f_.LogTexts().join("\n").toStdString();
    EXPECT_TRUE(testing::TreeContents(f_.Dir() / "base/Game") ==
                testing::TreeContents(f_.Dir() / "Game"));
    fs::remove_all(f_.Dir() / "base");
    f_.Context().log->ClearComments();
  }
}

TEST_F(CompressedExtractTest, ALaterPartIsNotAnImageOfItsOwn) {
  // Only each set's first part is offered. The empty text is a separator. The sort removes any
  // dependence on menu order.
  for (const char* name : {"Set.1.cso", "Set.2.cso", "Disc.1.cci", "Disc.2.cci", "Disc.3.cci"})
    testing::WriteText(f_.Dir() / name, "part");
  f_.Context().settings->SetPreviousISOFolder(QPath(f_.Dir()));
  RightClick(FindControl(Main(), "cmdButton(4)"));
  QStringList offered;
  for (QAction* entry : Main().ExtractJobs().OpenISOMenu().actions())
    offered << entry->text();
  offered.sort();
  EXPECT_EQ(offered, (QStringList{"", "Disc.1.cci", "Select From Dialog...", "Set.1.cso"}));
  Main().ExtractJobs().OpenISOMenu().hide();

  f_.Context().log->ClearComments();
  ChooseImage(f_.Dir() / "Disc.3.cci");
  // Choosing part 3 sets no image. The log names the part number and points to part 1. Only
  // entries 1 and 2 are checked.
  EXPECT_TRUE(Main().Work().ExtractImagePath().isEmpty());
  EXPECT_EQ(f_.LogTexts().value(1),
            QStringLiteral("\u2026/Disc.3.cci is part 3 of a split image."));
  EXPECT_EQ(f_.LogTexts().value(2),
            QStringLiteral("To continue, select its first part, \u2026/Disc.1.cci."));
}

TEST(ImageSummaryText, SizesAndShares) {
  const struct {
    ImageSummary summary;
    const char* text;
  } cases[] = {
      {{ImageKind::kCso, 1589137899, 1095216660},
       "Compressed image: CSO, 1.02 GB of 1.48 GB (69%)"},
      {{ImageKind::kCci, 1048576, 851867}, "Compressed image: CCI, 831.90 KB of 1.00 MB (81%)"},
      {{ImageKind::kCci, 0, 900}, "Compressed image: CCI, 900 bytes of 0 bytes"},
      {{ImageKind::kXdvdfs, 4689952768, 4689952768}, "Image: XDVDFS, 4.37 GB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ImageSummaryText(c.summary), c.text);
}

}  // namespace
}  // namespace tolvar
