// SPDX-License-Identifier: MIT
// The main window driven offscreen: panels and their menus, stored options,
// shutdown, help, tool bar, progress bar and accessible controls.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>

#include <gtest/gtest.h>

#include "gui/core/ConfigurationDocument.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/help/HelpWindow.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/AboutBox.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OptionsPanel.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/wizard/IsoWizard.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using testing::QPath;
using testing::WriteText;

// Looks up a named child anywhere under root, by default as a QWidget. A missing control is
// recorded as a non-fatal failure that names it, and null is returned, so one absent control does
// not stop the rest of a test's checks.
template <typename T = QWidget>
T* FindControl(QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Clicks the widget's centre with the left button and no modifier keys, as a user would. The
// assertion only ends this helper, not the test that calls it.
void Click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Each test builds its own program through StartWith or Start. A second start assigns a new
// fixture to f_, which destroys the previous program first, so one test can start the program
// twice with different configurations.
class MainWindowTest : public ::testing::Test {
 protected:
  void StartWith(const std::string& configuration) {
    f_ = std::make_unique<ProgramFixture>(configuration);
    ASSERT_EQ(f_->Start(), StartupOutcome::kRunning);
  }
  // Replaces the empty frmmain element of the shipped configuration with the given text. The
  // default argument leaves the configuration unchanged, so the window starts with its default
  // options.
  void Start(const std::string& frmmain = "<frmmain/>") {
    StartWith(testing::ShippedConfigurationWith("<frmmain/>", frmmain));
  }
  MainWindow& Main() { return f_->Main(); }
  std::unique_ptr<ProgramFixture> f_;
};

// The window has two panels. Each named menu entry is expected to be visible on the Make ISO panel
// only, on the Extract panel only, or on both.
TEST_F(MainWindowTest, PanelSwitchShowsEachPanelsMenuEntries) {
  Start();
  const char* makeOnly[] = {"mnuFileOpenGameFolder",
                            "mnuFileOpenLayout",
                            "mnuFileSaveISO",
                            "mnuViewLayout(0)",
                            "mnuViewLayout(1)",
                            "mnuViewSep",
                            "mnuOpt",
                            "mnuVerify",
                            "mnuToolsGameFolderPatch",
                            "mnuToolsMultiGameLayoutMaker",
                            "mnuToolsGameFolderBuild"};
  const char* extractOnly[] = {"mnuFileOpenISO", "mnuFileExtractTo"};
  const char* always[] = {"mnuFile",
                          "mnuFileExit",
                          "mnuView",
                          "mnuViewLog",
                          "mnuTools",
                          "mnuToolsXboxExplorer",
                          "mnuToolsDownloadLayouts",
                          "mnuToolsOptions",
                          "mnuToolsConnections",
                          "mnuHelp"};
  // Switching 1, 0, 1 checks both directions of the switch and a return to a panel that was
  // already shown.
  for (int panel : {1, 0, 1}) {
    // A line is logged before each switch so the empty log checked below shows that the switch
    // itself clears it.
    f_->Context().log->Comment(QStringLiteral("before the switch"));
    Click(FindControl(Main(), panel == 0 ? "tabPanel(0)" : "tabPanel(1)"));
    EXPECT_EQ(Main().CurrentPanel(), panel);
    for (const char* name : makeOnly)
      EXPECT_EQ(FindControl<QAction>(Main(), name)->isVisible(), panel == 0)
          << name << " on " << panel;
    for (const char* name : extractOnly)
      EXPECT_EQ(FindControl<QAction>(Main(), name)->isVisible(), panel == 1)
          << name << " on " << panel;
    for (const char* name : always)
      EXPECT_TRUE(FindControl<QAction>(Main(), name)->isVisible()) << name << " on " << panel;
    EXPECT_EQ(FindControl(Main(), "picPanel(0)")->isVisible(), panel == 0);
    EXPECT_EQ(FindControl(Main(), "picPanel(1)")->isVisible(), panel == 1);
    EXPECT_EQ(f_->Context().log->rowCount(), 0) << "the log is cleared";
    // The log window's tag follows the panel's number, 0 or 1.
    EXPECT_EQ(Main().Log().Tag(), QString::number(panel));
  }
}

// Text is typed into the new-folder box on the Make ISO panel, then the Extract panel is opened.
// The panel reset is checked through the box being emptied and greyed, and each path box showing
// its prompt again.
TEST_F(MainWindowTest, PanelResetShowsPromptsAndGreyedStart) {
  Start();
  auto* newFolder = FindControl<QLineEdit>(Main(), "txtNewFolder");
  newFolder->setEnabled(true);
  newFolder->setText(QStringLiteral("Typed"));
  Click(FindControl(Main(), "tabPanel(1)"));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtEOpenISO")->text(),
            QStringLiteral("Select an ISO to Extract..."));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtEBaseFolder")->text(),
            QStringLiteral("Select a Base Game Folder..."));
  EXPECT_TRUE(newFolder->text().isEmpty());
  EXPECT_FALSE(newFolder->isEnabled());
  // The start button is hidden and its greyed image is shown, because no input has been chosen
  // yet.
  EXPECT_FALSE(FindControl(Main(), "cmdExtract")->isVisible());
  EXPECT_TRUE(FindControl(Main(), "imgExtractDisable")->isVisible());
  Click(FindControl(Main(), "tabPanel(0)"));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMGameFolder")->text(),
            QStringLiteral("Select a Game Folder..."));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMLayoutFile")->text(),
            QStringLiteral("Select a Layout File..."));
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtMSaveISO")->text(),
            QStringLiteral("Select an ISO to Make..."));
  EXPECT_FALSE(FindControl(Main(), "chkPad")->isEnabled());
  EXPECT_FALSE(FindControl(Main(), "cmdMakeISO")->isVisible());
  EXPECT_TRUE(FindControl(Main(), "imgMakeISODisable")->isVisible());
}

TEST_F(MainWindowTest, LoadsStoredOptionsAndPosition) {
  // Stored positions are in twips. At fifteen twips to the pixel, left 1500 and top 3000 give
  // (100, 200), and the default 600-twip corner gives (40, 40).
  Start(
      "<frmmain><position left=\"1500\" top=\"3000\"/><pad enabled=\"0\"/>"
      "<edgebuffer enabled=\"1\" size=\"35\"/><last window=\"1\"/></frmmain>");
  EXPECT_EQ(Main().pos(), QPoint(100, 200));
  // 3975 twips of client width divided by fifteen gives 265 pixels, the width the progress bar
  // test also relies on.
  EXPECT_EQ(Main().width(), 265) << "3975 twips of client width";
  EXPECT_FALSE(FindControl<QCheckBox>(Main(), "chkPad")->isChecked());
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkEdgeBuffer")->isChecked());
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtEdgeBufferSize")->text(), QStringLiteral("35"));
  EXPECT_EQ(Main().CurrentPanel(), 1);
  // Defaults: ticked pad, no buffer, 20 MB, Make ISO, 600 twips from the corner.
  Start();
  EXPECT_EQ(Main().pos(), QPoint(40, 40));
  EXPECT_TRUE(FindControl<QCheckBox>(Main(), "chkPad")->isChecked());
  EXPECT_FALSE(FindControl<QCheckBox>(Main(), "chkEdgeBuffer")->isChecked());
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtEdgeBufferSize")->text(), QStringLiteral("20"));
  EXPECT_EQ(Main().CurrentPanel(), 0);
}

// Changes each stored option away from its default, then closes the program and reads back the
// configuration it wrote.
TEST_F(MainWindowTest, ShutdownWritesItsSettings) {
  Start();
  Click(FindControl(Main(), "tabPanel(1)"));
  FindControl<QCheckBox>(Main(), "chkPad")->setChecked(false);
  FindControl<QCheckBox>(Main(), "chkEdgeBuffer")->setChecked(true);
  FindControl<QLineEdit>(Main(), "txtEdgeBufferSize")->setText(QString());
  // 150 by 75 pixels is saved as 2250 by 1125 twips, fifteen twips to each pixel.
  Main().move(150, 75);
  Main().Log().SetFontSize(9);
  const std::string saved = f_->CloseAndReadConfiguration();

  ConfigurationDocument config;
  // Reads the file again as a configuration document under its root name and version. "(none)" is
  // the fallback for an attribute that is absent, which is expected for the main window's width.
  ASSERT_TRUE(config.Open(QPath(f_->ConfigFile()), "tolvargui", "1.2.0"));
  const struct {
    const char* path;
    const char* attribute;
    const char* value;
  } cases[] = {
      {"/forms/frmmain/last", "window", "1"},        {"/forms/frmmain/pad", "enabled", "0"},
      {"/forms/frmmain/edgebuffer", "enabled", "1"}, {"/forms/frmmain/position", "left", "2250"},
      {"/forms/frmmain/position", "top", "1125"},    {"/forms/frmmain/position", "width", "(none)"},
      {"/forms/frmlog/font", "size", "9"},           {"/forms/frmlog/position", "width", "6120"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config.ReadAttribute(c.path, c.attribute, "(none)"), QString::fromLatin1(c.value))
        << c.path << " " << c.attribute;
  }
  EXPECT_NE(saved.find("<edgebuffer enabled=\"1\" size=\"\""), std::string::npos)
      << "the size is kept as typed, also when empty";
}

// With no help file in the install folder, the help action logs two rows: a bold error, then the
// path that was looked for under a tree-end icon. It also shows one message and opens no help
// window.
TEST_F(MainWindowTest, MissingHelpFileIsLoggedAndReported) {
  Start();
  FindControl<QAction>(Main(), "mnuHelpHelp")->trigger();
  const auto& e = f_->Context().log->entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].text, QStringLiteral("[ERR_HELPNOTFOUND] Help file not found"));
  EXPECT_EQ(e[0].icon, kIconError);
  EXPECT_TRUE(e[0].bold);
  EXPECT_EQ(e[1].text, QPath(f_->InstallFolder() / "TolvarGUI Help.html"));
  EXPECT_EQ(e[1].icon, kIconTreeEnd);
  ASSERT_EQ(f_->ui.messages.size(), 1u);
  EXPECT_EQ(f_->ui.messages[0].text, QStringLiteral("[ERR_HELPNOTFOUND] Help file not found"));
  EXPECT_EQ(Main().Help(), nullptr);
}

// The shipped guide opens in the help window; its links between pages stay
// there, links to anything else go to the desktop.
TEST_F(MainWindowTest, TheShippedGuideOpensInTheHelpWindow) {
  Start();
  // Copies the guide pages from the source tree into the install folder, where the help action
  // looks for them.
  const fs::path pages = fs::path(TOLVAR_SOURCE_DIR) / "docs/help";
  for (const char* page : {"TolvarGUI Getting Started.html", "TolvarGUI Help.html"})
    fs::copy_file(pages / page, f_->InstallFolder() / page);
  FindControl<QAction>(Main(), "mnuHelpGettingStarted")->trigger();
  ASSERT_NE(Main().Help(), nullptr);
  HelpWindow& help = *Main().Help();
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.Page(), QPath(f_->InstallFolder() / "TolvarGUI Getting Started.html"));
  EXPECT_TRUE(help.Browser().toPlainText().contains("Make an image from a game folder"));
  EXPECT_EQ(testing::AccessibilityProblems(&help), QStringList());
  EXPECT_TRUE(f_->Context().log->entries().empty());

  // Emitting the browser's signal stands in for a click. The relative link, with its escaped
  // space, resolves to the other page in the install folder.
  emit help.Browser().anchorClicked(QUrl("TolvarGUI%20Help.html#jobs"));
  EXPECT_EQ(help.Page(), QPath(f_->InstallFolder() / "TolvarGUI Help.html"));
  EXPECT_TRUE(help.Browser().toPlainText().contains("How jobs run"));
  // A web address is not loaded in the help window. It is handed to the desktop shell, which the
  // fixture records.
  emit help.Browser().anchorClicked(QUrl("https://example.org/guide"));
  ASSERT_EQ(f_->shell.opened.size(), 1u);
  EXPECT_EQ(f_->shell.opened[0].second, "https://example.org/guide");

  // Help > Help reuses the one window.
  FindControl<QAction>(Main(), "mnuHelpHelp")->trigger();
  EXPECT_EQ(Main().Help(), &help);
}

// Every window of the program reads without gaps: each control named, each
// value label exposing its value.
TEST_F(MainWindowTest, EveryWindowReadsWithoutGaps) {
  // Each window is read while it is shown. The wizard is closed before the options are opened on
  // the main window.
  Start();
  EXPECT_EQ(testing::AccessibilityProblems(&Main()), QStringList());
  Main().Log().ShowOrRaise();
  EXPECT_EQ(testing::AccessibilityProblems(&Main().Log()), QStringList());
  Main().OpenWizardISO();
  ASSERT_NE(Main().Wizard(), nullptr);
  EXPECT_EQ(testing::AccessibilityProblems(Main().Wizard()), QStringList());
  Main().Wizard()->close();
  Main().Options().Open();
  EXPECT_EQ(testing::AccessibilityProblems(&Main()), QStringList());
  AboutBox about(&Main());
  about.show();
  EXPECT_EQ(testing::AccessibilityProblems(&about), QStringList());
}

// Captions speak this desktop's language: its text editor and file manager.
TEST_F(MainWindowTest, CaptionsUseThisDesktopsWords) {
  Start();
  // Only action captions are checked, on the main and log windows.
  for (QWidget* window : {static_cast<QWidget*>(&Main()), static_cast<QWidget*>(&Main().Log())}) {
    for (const QAction* action : window->findChildren<QAction*>()) {
      for (const char* word : {"Notepad", "Windows Explorer", ".exe"})
        EXPECT_FALSE(action->text().contains(QLatin1String(word)))
            << action->objectName().toStdString() << ": " << action->text().toStdString();
    }
  }
  // With no external editor configured, the open-with entry names the generic text editor.
  EXPECT_EQ(FindControl<QAction>(Main(), "mnuViewLayout(1)")->text(), "...With Text Editor");
}

TEST_F(MainWindowTest, ToolBarAndFolderButtonsHandOffToTheDesktop) {
  // Replaces the placeholder download address in the shipped configuration with a real one, so the
  // tool bar button has a page to open.
  StartWith(testing::ShippedConfigurationWith("http://layout-download-address-not-set.invalid/",
                                              "https://layouts.example.org/list"));
  std::filesystem::create_directories(f_->dir / "layouts");
  // The stored layout folder does not exist. The folder button still opens the existing layouts
  // folder above it, with the shell's "explore" verb, while the layouts page is opened with
  // "open".
  f_->Context().settings->SetPreviousLayoutFolder(QPath(f_->dir / "layouts/deleted/since"));
  Click(FindControl(Main(), "cmdGetLayouts"));
  Click(FindControl(Main(), "cmdBrowseFolder(1)"));
  ASSERT_EQ(f_->shell.opened.size(), 2u);
  EXPECT_EQ(
      f_->shell.opened[0],
      std::make_pair(QStringLiteral("open"), QStringLiteral("https://layouts.example.org/list")));
  EXPECT_EQ(f_->shell.opened[1],
            std::make_pair(QStringLiteral("explore"), QPath(f_->dir / "layouts")));
  FindControl<QAction>(Main(), "mnuHelpAbout")->trigger();
  // The fixture records dialogs by object name instead of running them, so the about box shows up
  // only as its name.
  EXPECT_EQ(f_->ui.dialogs, std::vector<QString>{QStringLiteral("frmAbout")});
}

// With no address, nothing is handed to the shell. Three log rows are written, the last carrying
// the configuration file's path as its tool tip, and the message ends with that same path.
TEST_F(MainWindowTest, GetLayoutsWithoutAnAddressSaysWhereToSetIt) {
  Start();  // the shipped configuration names no address
  Click(FindControl(Main(), "cmdGetLayouts"));
  EXPECT_TRUE(f_->shell.opened.empty());
  const std::vector<LogEntry>& log = f_->Context().log->entries();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].text, "No Layout Download Address");
  EXPECT_EQ(log[0].icon, kIconError);
  EXPECT_EQ(log[2].toolTip, f_->Context().configFile);
  ASSERT_EQ(f_->ui.messages.size(), 1u);
  EXPECT_TRUE(f_->ui.messages[0].text.startsWith("No layout download address is set."));
  EXPECT_TRUE(f_->ui.messages[0].text.endsWith(f_->Context().configFile));
}

TEST_F(MainWindowTest, WizardButtonOpensTheWizardOnTheMakeISOPanel) {
  Start();
  EXPECT_TRUE(FindControl(Main(), "cmdWizard")->isEnabled());
  Click(FindControl(Main(), "tabPanel(1)"));
  // Pressed on the Extract panel, the wizard button switches back to Make ISO and disables the
  // main window. After the switch has cleared the log, only the wizard's title line is in it.
  Click(FindControl(Main(), "cmdWizard"));
  ASSERT_NE(Main().Wizard(), nullptr);
  EXPECT_FALSE(Main().isEnabled()) << "the main window waits for the wizard";
  EXPECT_EQ(Main().CurrentPanel(), 0);
  ASSERT_EQ(f_->Context().log->rowCount(), 1);
  EXPECT_EQ(f_->Context().log->entries()[0].text,
            QStringLiteral("TolvarGUI v1.2.0 ISO Creation Wizard"));
  Main().Wizard()->close();
  // The main window is enabled again only after the close has been processed, so the check waits
  // for it instead of testing at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main().isEnabled(); }));
}

TEST_F(MainWindowTest, ActiveConnectionIsLoadedAtStartAndFillsTheBrowseMenu) {
  // The active connection is named "den" while the profile is "Den". The "Hall" profile is not
  // active, so its folders must not reach the menu.
  StartWith(testing::ShippedConfigurationWith(
      "<discovery address=\"255.255.255.255\" port=\"4905\"/>",
      "<discovery address=\"255.255.255.255\" port=\"4905\"/>"
      "<activeconnection name=\"den\"/>"
      "<connection name=\"Hall\"><ipaddress>10.0.0.9</ipaddress></connection>"
      "<connection name=\"Den\"><ipaddress>10.0.0.7</ipaddress>"
      "<layoutfolder>E:\\Layouts</layoutfolder>"
      "<gamefolders><folder>F:\\Games</folder></gamefolders></connection>"
      "<globalbrowsefolders><folder>G:\\Apps\\</folder><folder>bad</folder>"
      "</globalbrowsefolders>"));
  const ConnectionProfile& active = Main().Work().ActiveConnection();
  EXPECT_EQ(active.Connection(), "Den") << "chosen by name, letter case ignored";
  EXPECT_EQ(active.IPAddress(), "10.0.0.7");
  QStringList browse;
  for (QAction* entry : Main().Menus().mnuXboxBrowse->actions()) {
    if (!entry->isSeparator())
      browse << entry->text();
  }
  // The game folders come first, then the layout folder, then the global folders. "G:\Apps\" loses
  // its trailing backslash and "bad" is left out.
  EXPECT_EQ(browse, (QStringList{"F:\\Games", "E:\\Layouts", "G:\\Apps"}));
  // The profile has an address: the console entries are open.
  EXPECT_TRUE(Main().Menus().mnuXboxBrowse->menuAction()->isEnabled());
  EXPECT_TRUE(Main().Menus().mnuXboxExplorer->isEnabled());
}

// Changes made on the panel reach the workspace, and changes made in the workspace reach the
// panel. The edge-buffer size is kept as text in both.
TEST_F(MainWindowTest, PanelOptionsAndTheWorkspaceFollowEachOther) {
  Start();
  Workspace& work = Main().Work();
  MakeISOPanel& panel = Main().MakePanel();
  panel.chkPad->setChecked(false);
  EXPECT_FALSE(work.Pad());
  panel.txtEdgeBufferSize->setText(QStringLiteral("25"));
  EXPECT_EQ(work.EdgeBufferSize(), "25");

  // Both at once, as the wizard hands them back.
  work.SetEdgeBuffer(true, QStringLiteral("30"));
  EXPECT_TRUE(panel.chkEdgeBuffer->isChecked());
  EXPECT_EQ(panel.txtEdgeBufferSize->text(), "30");
  EXPECT_TRUE(work.EdgeBuffer());
  EXPECT_EQ(work.EdgeBufferSize(), "30");
  work.SetPad(true);
  EXPECT_TRUE(panel.chkPad->isChecked());
}

// Count is called once for each of total items and reports whether the bar should move. Large
// totals move fifty times. 149 does not split into fifty equal steps, so only 49 moves are
// counted. Totals under fifty move on every item.
TEST(ProgressRun, MovesAboutFiftyTimesPerRun) {
  const struct {
    qint32 total;
    int moves;
  } cases[] = {{1000, 50}, {100000, 50}, {149, 49}, {7, 7}, {1, 1}};
  for (const auto& c : cases) {
    ProgressRun run;
    run.Start(c.total);
    int moves = 0;
    for (qint32 i = 0; i < c.total; ++i)
      moves += run.Count() ? 1 : 0;
    EXPECT_EQ(moves, c.moves) << c.total;
    EXPECT_GE(run.WidthTwips(), 3900) << c.total;  // the last move is within a step of the end
  }
}

TEST_F(MainWindowTest, ProgressBarRunsAcrossTheWindow) {
  Start();
  QWidget* bar = FindControl(Main(), "picProgress");
  // A positive argument starts a run of 120 steps. This disables the main window and shows the bar
  // one pixel wide; each call with 0 then counts one step.
  Main().ProgressBar(120);
  EXPECT_FALSE(Main().isEnabled());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), 1);
  for (int i = 0; i < 60; ++i)
    Main().ProgressBar(0);
  EXPECT_EQ(bar->width(), 133);  // half of the 265 pixels
  for (int i = 0; i < 60; ++i)
    Main().ProgressBar(0);
  // After all 120 steps the bar spans the window's full 265 pixels.
  EXPECT_EQ(bar->width(), 265);
  // Clearing with false hides the bar but leaves the window disabled. Only true enables it again.
  Main().ProgressBarClear(false);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(Main().isEnabled());
  Main().ProgressBarClear(true);
  EXPECT_TRUE(Main().isEnabled());
}

TEST_F(MainWindowTest, EditorNameReachesEveryOpenWithEntry) {
  testing::TempDir dir;
  // A small script is written so the configured editor path names a file that exists.
  WriteText(dir / "myedit", "#!/bin/sh\n");
  using testing::ReplaceOnce;
  std::string config = testing::ShippedConfigurationWith("<externaleditor enabled=\"0\">",
                                                         "<externaleditor enabled=\"1\">");
  config =
      ReplaceOnce(config, "<displayname></displayname>", "<displayname>My&amp;Edit</displayname>");
  config = ReplaceOnce(config, "<path></path>", "<path>" + (dir / "myedit").string() + "</path>");
  config = ReplaceOnce(config, "<params></params>", "<params>%1</params>");
  StartWith(config);
  EXPECT_EQ(FindControl<QAction>(Main(), "mnuViewLayout(1)")->text(),
            QStringLiteral("...With MyEdit"));
  EXPECT_EQ(FindControl<QAction>(Main(), "mnuOptContextViewLayout(1)")->text(),
            QStringLiteral("...With MyEdit"));
  EXPECT_EQ(FindControl<QAction>(Main(), "mnuOptionsOpenWith")->text(),
            QStringLiteral("Open With MyEdit"));
  EXPECT_EQ(FindControl<QAction>(Main().Log(), "mnuLogOpenWith")->text(),
            QStringLiteral("Open With MyEdit"));
}

TEST_F(MainWindowTest, EveryControlHasAnAccessibleName) {
  Start();
  for (QWidget* window : {static_cast<QWidget*>(&Main()), static_cast<QWidget*>(&Main().Log())}) {
    // A button passes with either an accessible name or visible text. Line edits have no caption
    // of their own, so each one needs an accessible name.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      if (button->objectName().startsWith(QLatin1String("qt_")))
        continue;  // parts of Qt's own widgets
      EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty())
          << button->objectName().toStdString();
    }
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
      EXPECT_FALSE(box->accessibleName().isEmpty()) << box->objectName().toStdString();
  }
  // The accessible name adds the field the button serves, while the tool tip keeps the short
  // caption.
  EXPECT_EQ(FindControl(Main(), "cmdBrowseFolder(0)")->accessibleName(),
            QStringLiteral("Browse Folder: Game Folder"));
  EXPECT_EQ(FindControl(Main(), "cmdBrowseFolder(0)")->toolTip(), QStringLiteral("Browse Folder"));
}

}  // namespace
}  // namespace tolvar
