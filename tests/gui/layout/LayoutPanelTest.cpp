// SPDX-License-Identifier: MIT
// Opening a layout for the Make ISO panel: what the log, the panel, the
// menus, the recent list and the remembered folder get.
#include <gtest/gtest.h>

#include "gui/core/DisplayText.h"
#include "gui/layout/LayoutPanelController.h"
#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {
namespace {

// Tests what opening a layout does for the Make ISO panel through LayoutPanelController, which is
// wired to a LayoutWorld context, a recording panel and a recording editor. RecordingPanel keeps
// only the last LayoutPanelState pushed to it and how many times one was pushed, so each test
// reads the panel as the user last saw it. The tests open files with CheckMLayoutFile,
// OpenChosenLayout or ChooseLayoutFromDialog. They then check the log lines, the panel fields, the
// recent-file list, the remembered folder and the original file name.
class RecordingPanel : public LayoutPanelView {
 public:
  void ShowLayoutPanel(const LayoutPanelState& state) override {
    last = state;
    ++shown;
  }
  LayoutPanelState last;
  int shown = 0;
};

// Two files of 1,234,567 and 1,000 bytes, 1,235,567 in all, which the panel shows as 1,207 KB
// because 1,235,567 / 1,024 is about 1,206.6 and the size rounds up; the log expected from this
// text reports two layers and a notice to optimize.
const std::string kDual =
    Lines({"# DISC TITLE  : Demo", "# SOURCE DISC : Retail", "#", "D,\\,0,100",
           "F,\\big.bin,1234567,200", "F,\\late.bin,1000,1715632"});

class LayoutPanel : public ::testing::Test {
 protected:
  LayoutWorld w;
  RecordingPanel panel;
  RecordingEditor editor;
  // A fixed English (US) locale keeps the thousands separators as commas, so the expected size
  // strings do not depend on the machine running the test.
  LayoutPanelController controller{w.Context(), panel, editor,
                                   QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(LayoutPanel, OpeningLogsTheFactsAndFillsThePanel) {
  w.log.Comment("earlier entry");
  const QString file = w.Write("lyt/Demo.lyt", kDual);
  ASSERT_TRUE(controller.CheckMLayoutFile(file, "", true));

  QStringList log = w.LogTexts();
  // Blank separator entries are dropped so the comparison covers only the texts that carry facts.
  log.removeAll(QString());
  EXPECT_EQ(log, (QStringList{"Opening Layout...", LogPathName(file), "Parsing Layout...", "OK",
                              "Layout Info...", "# DISC TITLE  : Demo", "# SOURCE DISC : Retail",
                              "Layout Statistics...", "FOLDERS       : 1", "FILES         : 2",
                              "SIZE          : 1,207 KB (1,235,567 bytes)", "LAYERS        : 2",
                              "SOURCE DISC   : Retail", "Layer Optimization Info...",
                              "Layer Optimize First",
                              "This disc layout should be LAYER optimized before creating an "
                              "ISO"}));
  // The padded rows are drawn in a fixed-width font so their colons line up.
  for (const LogEntry& e : w.log.entries()) {
    // Every log row containing " : " must be flagged for fixed-width columns and every other row
    // must not be, so a padded fact logged without the flag fails here.
    const bool padded =
        e.text.contains(QLatin1String("  : ")) || e.text.contains(QLatin1String(" : "));
    EXPECT_EQ(e.columns, padded) << e.text.toStdString();
  }
  EXPECT_EQ(w.settings->LayoutFileMRU(0), file);
  EXPECT_EQ(w.settings->PreviousLayoutFolder(), QPath(w.dir / "lyt"));
  EXPECT_EQ(w.layout.FilenameOriginal(), file);

  const LayoutPanelState& s = panel.last;
  EXPECT_EQ(s.path, file);
  EXPECT_EQ(s.discTitle, "Demo");
  EXPECT_EQ(s.folders, "1");
  EXPECT_EQ(s.files, "2");
  EXPECT_EQ(s.size, "1,207 KB");
  EXPECT_EQ(s.sizeToolTip, "1,235,567 bytes");
  EXPECT_TRUE(s.optType);
  EXPECT_TRUE(s.layoutTools);
  // The game folder is still unset at this point, so verification stays off even though a layout
  // is open.
  EXPECT_FALSE(s.verify) << "no game folder";

  w.gameFolder.SetConsole("F:\\Games\\Demo", {});
  // RefreshLayoutPanel pushes a new state without reopening the file, which turns verification on
  // once a console folder is set.
  controller.RefreshLayoutPanel();
  EXPECT_TRUE(panel.last.verify);
}

TEST_F(LayoutPanel, ASingleLayerLayoutHasNoNoticeAndNoOptimisation) {
  const QString file = w.Write("Plain.lyt", "D,\\,0,0\r\nF,\\a,512,0\r\n");
  // A non-empty second argument becomes FilenameOriginal in place of the opened path, and the disc
  // title falls back to the file name without its extension.
  ASSERT_TRUE(controller.CheckMLayoutFile(file, "/elsewhere/Source.lyt", false));
  EXPECT_EQ(w.layout.FilenameOriginal(), "/elsewhere/Source.lyt");
  EXPECT_FALSE(panel.last.optType);
  EXPECT_EQ(panel.last.discTitle, "Plain");
  EXPECT_EQ(panel.last.size, "1 KB") << "512 bytes round up";
  EXPECT_TRUE(w.Logged("LAYERS        : 1"));
  EXPECT_TRUE(w.Logged("SOURCE DISC   : "));
  EXPECT_FALSE(w.Logged("Layer Optimization Info..."));
}

TEST_F(LayoutPanel, AFailedOpenResetsThePanel) {
  ASSERT_TRUE(controller.CheckMLayoutFile(w.Write("Good.lyt", kDual), "", true));
  // The second line of Bad.lyt has only two fields, so the open fails after a good one.
  EXPECT_FALSE(controller.CheckMLayoutFile(w.Write("Bad.lyt", "D,\\,0,0\r\nF,\\a\r\n"), "", false));
  EXPECT_TRUE(panel.last.path.isEmpty());
  EXPECT_FALSE(panel.last.optType || panel.last.layoutTools || panel.last.verify);
  EXPECT_FALSE(w.layout.LayoutIsSet());
  EXPECT_TRUE(w.Logged("Opening Layout...")) << "the earlier log was kept";
  // The failed open is not added to the recent list, so the good file is still first.
  EXPECT_EQ(w.settings->LayoutFileMRU(0), QPath(w.dir / "Good.lyt"));
}

TEST_F(LayoutPanel, ChoosingALayoutClearsTheLogAsTheUserExpects) {
  const QString a = w.Write("A.lyt", kDual);
  const QString b = w.Write("B.lyt", kDual);
  EXPECT_TRUE(controller.ClearLogForChoice(a)) << "no layout yet";
  ASSERT_TRUE(controller.OpenChosenLayout(a));
  // The same path in other letter case counts as the layout already open, so the log is not
  // cleared.
  EXPECT_FALSE(controller.ClearLogForChoice(a.toLower())) << "the same file again";
  EXPECT_TRUE(controller.ClearLogForChoice(b));
  w.settings->SetClearLogOnNew(false);
  // With the clear-on-new setting off, even a different file leaves the log as it is.
  EXPECT_FALSE(controller.ClearLogForChoice(b));

  w.host.files = {b};
  w.settings->SetPreviousLayoutFolder("/start");
  // The dialog takes its file from the host's queue and opens in the remembered folder.
  ASSERT_TRUE(controller.ChooseLayoutFromDialog());
  EXPECT_EQ(w.layout.Filename(), b);
  EXPECT_EQ(w.host.dialogs.at(0).title, "Open Layout File");
  EXPECT_EQ(w.host.dialogs.at(0).filter, "Layout files (*.lyt)|*.lyt|All files (*.*)|*.*");
  EXPECT_EQ(w.host.dialogs.at(0).initialFolder, "/start");
  // The queue is now empty, so the dialog returns nothing; this counts as a cancel and leaves B
  // loaded.
  EXPECT_FALSE(controller.ChooseLayoutFromDialog()) << "cancelled";
  EXPECT_EQ(w.layout.Filename(), b);
}

}  // namespace
}  // namespace tolvar::testing
