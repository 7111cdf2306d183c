// SPDX-License-Identifier: MIT
// Layer optimisation: the orders of Type 1 and Type 2, the derived header,
// the output name rule and the reopened result.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/layout/DerivedLayout.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutPanelController.h"
#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Entries 1-4 on layer 0, 5-7 on layer 1.
const std::string kDualLayer = Lines({
    "# OPTIMIZER   : Disc Reader",
    "# OPT-TYPE    : STATIC-DUMP",
    "# OPT-TYPE-EX : Console dump",
    "# CREATED BY  : someone",
    "# DISC TITLE  : Source Title",
    "# TITLE ID    : 11112222",
    "# VIDEO MODE  : PAL",
    "# Ripped with care",
    "#",
    "D,\\,0,100",
    "F,\\default.xbe,4096,200",
    "D,\\media,0,300",
    "F,\\media\\a.bik,10,400",
    "F,\\media\\b.bik,20,1715632",
    "F,\\media\\c.bik,30,1715700",
    "F,\\z.bin,40,1715800",
});

// After the new OPTIMIZER to TITLE ID lines, the source's remaining header lines, including its
// own comment line, are kept, then the layer 1 marker.
const char kHeaderTail[] =
    "# VIDEO MODE  : PAL\r\n"
    "# Ripped with care\r\n"
    "#\r\n"
    "# <<<<< LAYER 1 BEGINS HERE >>>>>\r\n"
    "#\r\n";
// Layer 0 entries follow their own marker in the source's order, with every sector set to 0.
const char kLayer0[] =
    "#\r\n"
    "# <<<<< LAYER 0 BEGINS HERE >>>>>\r\n"
    "#\r\n"
    "D,\\,0,0\r\n"
    "F,\\default.xbe,4096,0\r\n"
    "D,\\media,0,0\r\n"
    "F,\\media\\a.bik,10,0\r\n";

// AskFilename off lets the output name be derived without a dialog; the source comment on
// kDualLayer marks entries 5 to 7 as layer 1.
class LayerOptimiser : public ::testing::Test {
 protected:
  void SetUp() override {
    w.settings->SetOptimizer("Tester");
    w.settings->SetAskFilename(false);
    ASSERT_TRUE(w.Load(kDualLayer));
    w.layout.SetFilenameOriginal(w.layout.Filename());
    ASSERT_TRUE(w.layout.CanOptimize());
  }
  std::string Header(const std::string& type, const std::string& typeEx,
                     const std::string& title = "Source Title",
                     const std::string& id = "11112222") {
    // Title and ID default to the source header's values.
    return "# OPTIMIZER   : Tester\r\n# OPT-TYPE    : " + type + "\r\n# OPT-TYPE-EX : " + typeEx +
           "\r\n# CREATED BY  : TolvarGUI v1.2.0\r\n# DISC TITLE  : " + title +
           "\r\n# TITLE ID    : " + id + "\r\n" + kHeaderTail;
  }
  LayoutWorld w;
  RecordingEditor editor;
};

TEST_F(LayerOptimiser, TypeOneAndTypeTwoOrders) {
  const fs::path one = w.dir / "one.lyt";
  const fs::path two = w.dir / "two.lyt";
  ASSERT_TRUE(CreateOptType(w.Context(), QPath(one), kOptType1));
  ASSERT_TRUE(CreateOptType(w.Context(), QPath(two), kOptType2));
  // Both types put the layer 1 entries first, Type 1 in layout order and Type 2 reversed, and then
  // layer 0 unchanged.
  EXPECT_EQ(ReadAll(one),
            Header("TYPE-1", "Layer 1 first, NORMAL file order") +
                "F,\\media\\b.bik,20,0\r\nF,\\media\\c.bik,30,0\r\nF,\\z.bin,40,0\r\n" + kLayer0);
  EXPECT_EQ(ReadAll(two),
            Header("TYPE-2", "Layer 1 first, REVERSE file order") +
                "F,\\z.bin,40,0\r\nF,\\media\\c.bik,30,0\r\nF,\\media\\b.bik,20,0\r\n" + kLayer0);
  // The result is a single-layer layout: sectors are 0 everywhere.
  LayoutWorld again;
  ASSERT_TRUE(again.layout.LoadLayout(QPath(one)));
  EXPECT_FALSE(again.layout.DualLayer());
  EXPECT_FALSE(again.layout.CanOptimize());
  EXPECT_TRUE(again.layout.NoSector());
  // The reloaded result has the same 7 entries but no layer split and no sectors, so it cannot be
  // optimised again.
  EXPECT_EQ(again.layout.TotalCount(), 7);
}

TEST_F(LayerOptimiser, TheGameFolderNamesTheTitleWhenItHasOne) {
  w.gameFolder.SetConsole("F:\\Games\\X", {});
  w.gameFolder.title = "Folder Title";
  w.gameFolder.titleId = "ABCD0123";
  EXPECT_EQ(DerivedHeader(w.Context(), "T", "E").mid(4, 2),
            (QStringList{"# DISC TITLE  : Folder Title", "# TITLE ID    : ABCD0123"}));
  w.gameFolder.title.clear();
  // With the folder title empty, the source's title returns, but the folder's ID stays.
  EXPECT_EQ(DerivedHeader(w.Context(), "T", "E").mid(4, 2),
            (QStringList{"# DISC TITLE  : Source Title", "# TITLE ID    : ABCD0123"}));
}

TEST_F(LayerOptimiser, OutputNames) {
  const QString source = w.layout.Filename();
  const QString opt = QPath(w.dir / "Game OPT.lyt");
  // Without asking, the name is the source's stem plus " OPT.lyt" in the source's folder.
  EXPECT_EQ(DerivedLayoutName(w.Context()), opt);

  w.settings->SetAskFilename(true);
  w.settings->SetPreviousLayoutFolder("/layouts");
  // Three queued answers: a chosen path, a cancel and the source path in upper case.
  w.host.files = {QPath(w.dir / "Chosen.lyt"), QString(), source.toUpper()};
  EXPECT_EQ(DerivedLayoutName(w.Context()), QPath(w.dir / "Chosen.lyt"));
  const DialogCall& d = w.host.dialogs.at(0);
  EXPECT_EQ(d.title, "Save Layout File As");
  EXPECT_EQ(d.filter, "Layout Files (*.lyt)|*.lyt|All files (*.*)|*.*");
  EXPECT_EQ(d.defaultName, "Game OPT.lyt");
  EXPECT_EQ(d.defaultExtension, "lyt");
  EXPECT_EQ(d.initialFolder, "/layouts");
  EXPECT_EQ(DerivedLayoutName(w.Context()), "") << "cancelled";
  EXPECT_TRUE(w.host.shownErrors.empty());
  // Picking the source, even in other letter case, is refused with error 13, both shown and
  // logged; a plain cancel showed no error.
  EXPECT_EQ(DerivedLayoutName(w.Context()), "") << "the source itself";
  EXPECT_EQ(w.host.shownErrors, std::vector<int>{13});
  EXPECT_EQ(w.LogTexts().back(), ErrorText(13));

  // A derived layout whose source still exists is overwritten without asking.
  w.Write("Game OPT.lyt", "D,\\,0,0\r\n");
  ASSERT_TRUE(w.layout.LoadLayout(opt));
  w.layout.SetFilenameOriginal(source);
  // Although AskFilename is on, a loaded derived layout whose source exists gets its own name
  // back, and the dialog count stays at 3.
  EXPECT_EQ(DerivedLayoutName(w.Context()), opt);
  EXPECT_EQ(w.host.dialogs.size(), 3u);
}

class RecordingPanel : public LayoutPanelView {
 public:
  // Keeps only the last state the controller pushed.
  void ShowLayoutPanel(const LayoutPanelState& state) override { last = state; }
  LayoutPanelState last;
};

TEST_F(LayerOptimiser, TheMenuCommandReopensTheResultTiedToItsSource) {
  RecordingPanel panel;
  LayoutPanelController controller(w.Context(), panel, editor);
  const QString source = w.layout.Filename();
  // With argument 1, the log and the first entry show Type 2 was applied.
  controller.OptimizeLayers(1);
  const QString opt = QPath(w.dir / "Game OPT.lyt");
  EXPECT_EQ(w.layout.Filename(), opt);
  EXPECT_EQ(w.layout.FilenameOriginal(), source);
  // The reopened result names its source as original, so it counts as edited.
  EXPECT_TRUE(w.layout.LayoutIsEdited());
  EXPECT_EQ(w.layout.GetFile(1), "\\z.bin") << "Type 2";
  EXPECT_EQ(panel.last.path, opt);
  EXPECT_FALSE(panel.last.optType) << "a result cannot be optimised again";
  const QStringList log = w.LogTexts();
  EXPECT_TRUE(log.contains("Optimizing Layout..."));
  EXPECT_TRUE(log.contains("Applying Type 2 Layer Optimization"));
  EXPECT_TRUE(log.contains("Layer 1 First, Reverse File Order"));
  // DONE is logged before the result is reopened.
  EXPECT_LT(log.indexOf("DONE"), log.indexOf("Opening Layout..."));
  EXPECT_EQ(w.host.dialogs.size(), 0u);
}

TEST_F(LayerOptimiser, AWriteFailureIsReportedAndKeepsTheSource) {
  const std::string before = ReadAll(w.dir / "Game.lyt");
  // A folder that does not exist makes the write fail.
  EXPECT_FALSE(CreateOptType(w.Context(), QPath(w.dir / "no/such/folder/x.lyt"), kOptType1));
  w.settings->SetAskFilename(true);
  w.host.files = {QPath(w.dir / "no/such/folder/x.lyt")};
  // Through the menu path, the failure returns an empty name, shows error 11, logs no DONE and
  // leaves the source file and the loaded layout as they were.
  EXPECT_EQ(ApplyOptType(w.Context(), kOptType1), "");
  EXPECT_EQ(w.host.shownErrors, std::vector<int>{11});
  EXPECT_TRUE(w.Logged(ErrorText(11)));
  EXPECT_FALSE(w.Logged("DONE"));
  EXPECT_EQ(ReadAll(w.dir / "Game.lyt"), before);
  EXPECT_EQ(w.layout.Filename(), QPath(w.dir / "Game.lyt"));

  // A header value with no Windows-1252 form is refused, not written mangled.
  w.settings->SetOptimizer(QString::fromUtf8("日本"));
  // The refusal comes before anything is written.
  EXPECT_FALSE(CreateOptType(w.Context(), QPath(w.dir / "x.lyt"), kOptType1));
  EXPECT_FALSE(fs::exists(w.dir / "x.lyt"));
  EXPECT_TRUE(w.Logged(QString::fromUtf8(
      "Cannot be stored in a layout file (not Windows-1252): # OPTIMIZER   : 日本")));

  // A layout without a layer 1 start has nothing to optimise.
  ASSERT_TRUE(w.Load("D,\\,0,0\r\n"));
  // A one-entry layout has no layer 1 start, so nothing is written.
  EXPECT_FALSE(CreateOptType(w.Context(), QPath(w.dir / "y.lyt"), kOptType1));
  EXPECT_FALSE(fs::exists(w.dir / "y.lyt"));
}

}  // namespace
}  // namespace tolvar::testing
