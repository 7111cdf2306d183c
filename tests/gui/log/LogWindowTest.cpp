// SPDX-License-Identifier: MIT
// The log window: placement, font size, saving, the context menu and
// hiding instead of closing.
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QRegularExpression>

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/core/ConfigurationDocument.h"
#include "gui/core/LogModel.h"
#include "gui/layout/LayoutFile.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

using testing::ProgramFixture;
using testing::QPath;
using testing::ReadAll;
using testing::WriteText;

// Start rebuilds the program with the shipped configuration's <frmlog/> element replaced by the
// frmlog text, so each test chooses what the log window reads at start. Calling it again replaces
// f_ and destroys the earlier program. If the program does not reach kRunning, the ASSERT only
// returns from Start, and the test's later use of f_ fails.
class LogWindowTest : public ::testing::Test {
 protected:
  void Start(const std::string& frmlog = "<frmlog/>") {
    f_ = std::make_unique<ProgramFixture>(testing::ShippedConfigurationWith("<frmlog/>", frmlog));
    ASSERT_EQ(f_->Start(), StartupOutcome::kRunning);
  }
  LogWindow& Log() { return f_->Main().Log(); }
  LogModel& Entries() { return *f_->Context().log; }
  QAction* Action(const char* name) { return Log().findChild<QAction*>(QString::fromLatin1(name)); }
  // The selection is cleared and rebuilt, then the current index is set with NoUpdate. That moves
  // the focus without changing the selection, so a case can focus row 0 while selecting nothing.
  void Select(std::initializer_list<int> rows, int focus) {
    QListView& list = Log().List();
    list.selectionModel()->clear();
    for (int row : rows)
      list.selectionModel()->select(Entries().index(row), QItemSelectionModel::Select);
    list.selectionModel()->setCurrentIndex(Entries().index(focus), QItemSelectionModel::NoUpdate);
  }
  std::unique_ptr<ProgramFixture> f_;
};

TEST_F(LogWindowTest, SitsBesideTheMainWindow) {
  Start();
  const QRect main = f_->Main().frameGeometry();
  EXPECT_TRUE(Log().isVisible());
  EXPECT_EQ(Log().windowTitle(), QStringLiteral("TolvarGUI Log"));
  EXPECT_EQ(Log().pos(), QPoint(main.right() + 1, main.top()));
  // With 15 twips to a pixel, the default width of 6120 twips gives 408 pixels. The height follows
  // the main window's height.
  EXPECT_EQ(Log().width(), 408);  // 6120 twips
  EXPECT_EQ(Log().height(), f_->Main().height());

  // The log is hidden first, to show that Align Right shows it again.
  Log().hide();
  f_->Main().findChild<QAction*>(QStringLiteral("mnuAlignLogRight"))->trigger();
  EXPECT_TRUE(Log().isVisible());
  EXPECT_EQ(Log().pos().x(), main.right() + 1);

  // With room on the left, the log sits left of the window.
  const QRect area = f_->Main().screen()->availableGeometry();
  // Moving the main window 500 pixels in from the screen's left edge leaves room for the 408-pixel
  // log, so Align Left puts the log's frame right up against the main window's left edge.
  f_->Main().move(area.left() + 500, main.top());
  const QRect moved = f_->Main().frameGeometry();
  Log().move(100, 300);
  f_->Main().findChild<QAction*>(QStringLiteral("mnuAlignLogLeft"))->trigger();
  EXPECT_EQ(Log().frameGeometry().right() + 1, moved.left());
  EXPECT_EQ(Log().pos().y(), moved.top());
}

// A window aligned or restored past the screen's edge comes back into view.
TEST_F(LogWindowTest, StaysOnTheScreen) {
  // A stored position of -30000 twips puts the log far off screen. qWaitFor allows for a window
  // manager that places the frame only after the window is shown.
  Start(
      "<frmlog><position left=\"-30000\" top=\"-30000\" width=\"6120\" "
      "height=\"4000\"/></frmlog>");
  const QRect area = Log().screen()->availableGeometry();
  EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(Log().frameGeometry().topLeft()); }));
  // The main window stands near the left edge: no room for the log there.
  f_->Main().findChild<QAction*>(QStringLiteral("mnuAlignLogLeft"))->trigger();
  // Here the main window is near the left edge, so Align Left pins the log to the area's left edge
  // instead of overlapping past it.
  EXPECT_EQ(Log().frameGeometry().left(), area.left());
  EXPECT_EQ(Log().pos().y(), f_->Main().frameGeometry().top());
}

// What a window saves is where it was restored: ten starts and ends leave
// the log where it stood. Under a window manager the frame is known only
// after the window is up (the suite runs this so too, see
// tools/with_window_manager.sh); offscreen it is known at once.
TEST(WindowPlaces, TenRestartsLeaveTheLogWhereItWas) {
  // DotMatchesEverythingOption lets ".*" cross line breaks between <frmlog> and <position>. The
  // two groups capture the saved left and top values in twips.
  const QRegularExpression saved(
      QStringLiteral("<frmlog>.*<position left=\"(-?\\d+)\" top=\"(-?\\d+)\""),
      QRegularExpression::DotMatchesEverythingOption);
  std::string configuration = testing::ShippedConfigurationWith(
      "<frmlog/>",
      "<frmlog><position left=\"3000\" top=\"300\" width=\"6120\" height=\"4500\"/></frmlog>");
  // Each start reads the configuration written by the previous close. Any offset between the frame
  // and the client area would be added again on every round and drift away from 3000,300 by the
  // tenth.
  for (int start = 1; start <= 10; ++start) {
    SCOPED_TRACE(start);
    ProgramFixture f(configuration);
    ASSERT_EQ(f.Start(), StartupOutcome::kRunning);
    LogWindow& log = f.Main().Log();
    const QPoint place(f.Context().PixelsX(3000), f.Context().PixelsY(300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.frameGeometry().topLeft() == place; }))
        << log.frameGeometry().x() << "," << log.frameGeometry().y();
    configuration = f.CloseAndReadConfiguration();
    const QRegularExpressionMatch match = saved.match(QString::fromStdString(configuration));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), QStringLiteral("3000"));
    EXPECT_EQ(match.captured(2), QStringLiteral("300"));
  }
}

TEST(FormGeometry, FramesAreKeptInsideTheArea) {
  // In the 800x600 area, the frame {700,500,300,200} ends at 1000,700, so it is moved to 800-300 =
  // 500 and 600-200 = 400. A frame larger than the area is pinned to 0,0.
  const QRect area(0, 0, 800, 600);
  const struct {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100}},   // inside: unchanged
      {{-368, 40, 408, 300}, {0, 40}},      // past the left edge
      {{700, 500, 300, 200}, {500, 400}},   // past the right and bottom edges
      {{-50, -50, 900, 700}, {0, 0}},       // larger than the area
      {{2000, 3000, 100, 100}, {700, 500}}  // from a larger screen
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClampedFrameTopLeft(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST_F(LogWindowTest, FontSizeIsClampedAndKept) {
  const struct {
    const char* stored;
    int size;
  } cases[] = {{"12", 10}, {"7", 8}, {"size", 8}, {"9", 9}, {"", 8}};
  for (const auto& c : cases) {
    Start(std::string("<frmlog><font size=\"") + c.stored + "\"/></frmlog>");
    EXPECT_EQ(Log().FontSize(), c.size) << c.stored;
    EXPECT_EQ(Log().List().font().pointSize(), c.size) << c.stored;
    const QString checked = QStringLiteral("mnuFontSize(%1)").arg(c.size);
    EXPECT_TRUE(Log().findChild<QAction*>(checked)->isChecked()) << c.stored;
  }
  // f_ still holds the last start, whose stored size was empty (8). Choosing 10 must then appear
  // in the saved configuration.
  Action("mnuFontSize(10)")->trigger();
  EXPECT_EQ(Log().FontSize(), 10);
  const std::string saved = f_->CloseAndReadConfiguration();
  EXPECT_NE(saved.find("<font size=\"10\""), std::string::npos);
}

TEST_F(LogWindowTest, SavedTextAndProposedName) {
  Start();
  // The proposed name defaults to the program name and version. Loading "Halo.v2.lyt" removes only
  // the last extension and gives "Halo.v2". After SetTag("1") the name falls back to the default,
  // and setting an extract image path then takes that image's base name, "Fable".
  EXPECT_EQ(Log().ProposedSaveName(), QStringLiteral("TolvarGUI v1.2.0 LOG.txt"));
  const std::filesystem::path layout = f_->dir / "layouts/Halo.v2.lyt";
  WriteText(layout, "D,\\,0,0\r\nF,\\default.xbe,1,0\r\n");
  ASSERT_TRUE(f_->Main().Work().Layout().LoadLayout(QPath(layout)));
  Entries().ClearComments();
  EXPECT_EQ(Log().ProposedSaveName(), QStringLiteral("Halo.v2 LOG.txt"));
  Log().SetTag(QStringLiteral("1"));
  EXPECT_EQ(Log().ProposedSaveName(), QStringLiteral("TolvarGUI v1.2.0 LOG.txt"));
  f_->Main().Work().SetExtractImagePath(QStringLiteral("/isos/Fable.iso"));
  EXPECT_EQ(Log().ProposedSaveName(), QStringLiteral("Fable LOG.txt"));

  Entries().Comment(QStringLiteral("Creating Batch File..."), kIconJob, CommentStyle().Bold());
  Entries().Comment(QStringLiteral("\u2026/Demo Game"), kIconFolder,
                    CommentStyle().Tip(QStringLiteral("/g/Demo Game")).Launch(kLaunchFolder));
  Entries().Comment(QStringLiteral("DONE"), kIconTreeEnd);
  f_->ui.paths = {QPath(f_->dir / "saved.txt")};
  Action("mnuLogSave")->trigger();
  ASSERT_EQ(f_->ui.fileDialogs.size(), 1u);
  const FileDialogRequest& asked = f_->ui.fileDialogs[0];
  EXPECT_EQ(asked.defaultName, QStringLiteral("Fable LOG.txt"));
  EXPECT_EQ(asked.defaultExtension, QStringLiteral("txt"));
  EXPECT_EQ(asked.filter, QStringLiteral("Text Documents (*.txt)|*.txt|All files (*.*)|*.*"));
  EXPECT_TRUE(asked.confirmOverwrite);
  // Each entry is saved on its own CRLF-ended line. An entry with a tooltip gets the tooltip in
  // parentheses, and the ellipsis is written as UTF-8.
  EXPECT_EQ(ReadAll(f_->dir / "saved.txt"),
            "Creating Batch File...\r\n\xe2\x80\xa6/Demo Game (/g/Demo Game)\r\nDONE\r\n");

  // A folder that does not exist makes the write fail and shows one message.
  EXPECT_FALSE(Log().WriteLogFile(QPath(f_->dir / "no/such/folder/log.txt")));
  EXPECT_EQ(f_->ui.messages.size(), 1u);
}

TEST_F(LogWindowTest, ContextMenuFollowsTheFocusedEntry) {
  Start();
  WriteText(f_->dir / "games/Demo.lyt", "F,\\a,1,0\r\n");
  Entries().Comment(QStringLiteral("plain"));
  Entries().Comment(QStringLiteral("\u2026/Demo.lyt"), kIconLayoutFile,
                    CommentStyle().Tip(QPath(f_->dir / "games/Demo.lyt")).Launch(kLaunchFile));
  Entries().Comment(QStringLiteral("\u2026/gone"), kIconFolder,
                    CommentStyle().Tip(QPath(f_->dir / "games/gone/x")).Launch(kLaunchFolder));
  const struct {
    std::initializer_list<int> selected;
    int focus;
    bool copy, browse, open;
  } cases[] = {
      {{}, 0, false, false, false},
      {{0}, 0, true, false, false},
      {{1}, 1, true, true, true},
      {{2}, 2, true, true, false},
  };
  for (const auto& c : cases) {
    Select(c.selected, c.focus);
    Log().UpdateContextMenu();
    EXPECT_EQ(Action("mnuLogCopy")->isEnabled(), c.copy) << c.focus;
    EXPECT_TRUE(Action("mnuLogCopyAll")->isEnabled());
    EXPECT_EQ(Action("mnuLogBrowseFolder")->isEnabled(), c.browse) << c.focus;
    EXPECT_EQ(Action("mnuLogOpenWith")->isEnabled(), c.open) << c.focus;
  }

  Select({0, 2}, 2);
  Action("mnuLogCopy")->trigger();
  // Copy joins the selected lines with CRLF and adds no trailing break. Copy All joins every entry
  // in the same way.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain\r\n\u2026/gone"));
  Action("mnuLogCopyAll")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("plain\r\n\u2026/Demo.lyt\r\n\u2026/gone"));
  // The focused entry's tip names games/gone/x, which does not exist, yet the shell is asked to
  // explore the existing folder dir/games.
  Action("mnuLogBrowseFolder")->trigger();
  ASSERT_EQ(f_->shell.opened.size(), 1u);
  EXPECT_EQ(f_->shell.opened[0],
            std::make_pair(QStringLiteral("explore"), QPath(f_->dir / "games")));

  Entries().ClearComments();
  Log().UpdateContextMenu();
  EXPECT_FALSE(Action("mnuLogCopyAll")->isEnabled());
}

// A desktop without a file manager: Browse Folder says so in the log and
// in a message box, from the log's menu and from the main window's button.
TEST_F(LogWindowTest, BrowseFolderWithoutAFileManagerIsReported) {
  Start();
  // The shell refuses every open, so both presses must report that no file manager was found.
  f_->shell.refuses = true;
  const QString folder = QPath(f_->dir.path());
  Entries().Comment(QStringLiteral("\u2026/x"), kIconFolder,
                    CommentStyle().Tip(folder + QStringLiteral("/x")).Launch(kLaunchFolder));
  const std::function<void()> presses[] = {
      [&] {
        Select({0}, 0);
        Action("mnuLogBrowseFolder")->trigger();
      },
      [&] {
        // The main window's Browse Folder button works from the previous game folder.
        f_->Context().settings->SetPreviousGameFolder(folder);
        auto* button = f_->Main().findChild<QAbstractButton*>(QStringLiteral("cmdBrowseFolder(0)"));
        ASSERT_NE(button, nullptr);
        button->click();
      },
  };
  for (const auto& press : presses) {
    const size_t before = Entries().entries().size();
    f_->ui.messages.clear();
    press();
    // A blank entry, then the report.
    ASSERT_EQ(Entries().entries().size(), before + 3);
    // Each press adds exactly three entries: a blank one, a bold error heading, and a line whose
    // tooltip is the folder. It also shows one message with the folder on its second line.
    const LogEntry& heading = Entries().entries()[before + 1];
    EXPECT_EQ(heading.text, QStringLiteral("No File Manager Found"));
    EXPECT_EQ(heading.icon, kIconError);
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(Entries().entries()[before + 2].toolTip, folder);
    ASSERT_EQ(f_->ui.messages.size(), 1u);
    EXPECT_EQ(f_->ui.messages[0].text,
              QStringLiteral("No file manager could show the folder\r\n") + folder);
  }
}

TEST_F(LogWindowTest, ClosingOnlyHides) {
  Start();
  Entries().Comment(QStringLiteral("kept"));
  // Closing and mnuLogExit both only hide the window. mnuViewLog shows it again with its entries
  // kept, and only mnuLogClear empties the model.
  Log().close();
  EXPECT_FALSE(Log().isVisible());
  Action("mnuLogExit")->trigger();
  EXPECT_FALSE(Log().isVisible());
  f_->Main().findChild<QAction*>(QStringLiteral("mnuViewLog"))->trigger();
  EXPECT_TRUE(Log().isVisible());
  EXPECT_EQ(Log().List().model()->rowCount(), 1);
  Action("mnuLogClear")->trigger();
  EXPECT_EQ(Entries().rowCount(), 0);
}

}  // namespace
}  // namespace tolvar
