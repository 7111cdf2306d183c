// SPDX-License-Identifier: MIT
// The options panel driven offscreen: opening and closing over the work
// panels, the preferences round trip through the configuration file, the
// defaults, the configuration file's button, and the layout association.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "gui/core/ConfigurationDocument.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/jobs/FileAssociation.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/mainwindow/OptionsPanel.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/mainwindow/JobTestSupport.h"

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
using testing::ScopedEnvironment;

// Every check box of the panel with the preference it shows.
const char* const kChecks[] = {"chkOptLedgerView",       "chkOptClearLog",   "chkOptRemindOptimize",
                               "chkOptVerifyGameFolder", "chkOptWarnReload", "chkOptWarnSave",
                               "chkOptAskFilename",      "chkOptACLWarning", "chkOptScriptMessage",
                               "chkOptDisableAll"};

// Drives the options panel of the fixture's main window; Open triggers the Tools entry that shows
// the panel.
class OptionsPanelTest : public ::testing::Test {
 protected:
  MainWindow& Main() { return f_.Main(); }
  void Open() { FindControl<QAction>(Main(), "mnuToolsOptions")->trigger(); }
  QCheckBox* Check(const char* name) { return FindControl<QCheckBox>(Main(), name); }
  // The ticks of every box, as "1" and "0".
  QString Ticks() {
    QString ticks;
    for (const char* name : kChecks)
      ticks += Check(name)->isChecked() ? '1' : '0';
    return ticks;
  }
  JobFixture f_;
};

TEST_F(OptionsPanelTest, TakesThePlaceOfThePanelsWhileOpen) {
  // A tab other than the first is selected, so closing the options is seen to bring back that same
  // panel.
  Click(FindControl(Main(), "tabPanel(1)"));
  Open();
  EXPECT_TRUE(FindControl(Main(), "picOptions")->isVisible());
  // While the options are open, the toolbar, tabs and panels are hidden and every top-level menu
  // is disabled.
  for (const char* hidden : {"picToolBar", "picTabs", "picPanels"})
    EXPECT_FALSE(FindControl(Main(), hidden)->isVisible()) << hidden;
  for (const char* menu : {"mnuFile", "mnuView", "mnuOpt", "mnuVerify", "mnuTools", "mnuHelp"})
    EXPECT_FALSE(FindControl<QMenu>(Main(), menu)->menuAction()->isEnabled()) << menu;
  // The tooltip holds the full path of the configuration file.
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtOptConfigPath")->toolTip(),
            QPath(f_.program.ConfigFile()));
  Click(FindControl(Main(), "cmdOptCancel"));
  EXPECT_FALSE(FindControl(Main(), "picOptions")->isVisible());
  for (const char* shown : {"picToolBar", "picTabs", "picPanels", "picPanel(1)"})
    EXPECT_TRUE(FindControl(Main(), shown)->isVisible()) << shown;
  EXPECT_TRUE(FindControl<QMenu>(Main(), "mnuTools")->menuAction()->isEnabled());
}

TEST_F(OptionsPanelTest, OkStoresEveryControlAndTheFileKeepsThem) {
  Open();
  // Every box except disable-all is ticked by default.
  EXPECT_EQ(Ticks(), "1111111110") << "the shipped preferences";
  EXPECT_TRUE(FindControl<QRadioButton>(Main(), "optOptOpenTo(1)")->isChecked());
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtOptTerminal")->text(), testing::kTerminal);
  // Toggling every box turns each default around.
  for (const char* name : kChecks)
    Check(name)->toggle();
  // Quotes and an ampersand check that the optimizer name survives being written to the
  // configuration file and read back.
  FindControl<QLineEdit>(Main(), "txtOptOptimizer")->setText("Sam \"S\" & Co");
  // The terminal name is stored with its surrounding spaces trimmed.
  FindControl<QLineEdit>(Main(), "txtOptTerminal")->setText(" konsole ");
  FindControl<QRadioButton>(Main(), "optOptOpenTo(0)")->setChecked(true);
  Click(FindControl(Main(), "cmdOptOK"));

  const Settings& s = *f_.Context().settings;
  EXPECT_FALSE(s.LedgerView() || s.ClearLogOnNew() || s.VerifyGameFolder() || s.AskFilename() ||
               s.OpenToViewer());
  // Messages 1 to 6 all read as disabled after the toggle.
  for (int n = 1; n <= 6; ++n)
    EXPECT_TRUE(s.DisableMessage(n)) << n;
  EXPECT_EQ(s.Optimizer(), "Sam \"S\" & Co");
  EXPECT_EQ(s.TerminalProgram(), "konsole");

  // Closing the program writes the configuration file, and a fresh Settings then reads the stored
  // values back from it.
  f_.program.CloseAndReadConfiguration();
  Settings reread(QPath(f_.program.ConfigFile()), QPath(f_.InstallFolder()));
  ASSERT_TRUE(reread.ConfigurationLoaded());
  EXPECT_EQ(reread.Optimizer(), "Sam \"S\" & Co");
  EXPECT_EQ(reread.TerminalProgram(), "konsole");
  EXPECT_FALSE(reread.VerifyGameFolder() || reread.OpenToViewer() || reread.LedgerView());
  for (int n = 1; n <= 6; ++n)
    EXPECT_TRUE(reread.DisableMessage(n)) << n;
}

TEST_F(OptionsPanelTest, DefaultsAreOnlyProposedUntilOk) {
  f_.Context().settings->SetDisableAllOthers(true);
  f_.Context().settings->SetVerifyGameFolder(false);
  f_.Context().settings->SetOptimizer("Kept");
  Open();
  // The changed settings show in the boxes: verify unticked and disable-all ticked.
  EXPECT_EQ(Ticks(), "1110111111");
  // Right-clicking the configuration button opens the options pop-up, which holds the Defaults
  // entry.
  RightClick(FindControl(Main(), "cmdOptConfigPath"));
  ASSERT_TRUE(Pick(*Main().Menus().mnuOptionsPopup, "mnuOptionsDefaults"));
  EXPECT_EQ(Ticks(), "1111111110");
  // Defaults resets the check boxes only; the optimizer text is kept.
  EXPECT_EQ(FindControl<QLineEdit>(Main(), "txtOptOptimizer")->text(), "Kept");
  Click(FindControl(Main(), "cmdOptCancel"));
  EXPECT_TRUE(f_.Context().settings->DisableAllOthers());
  EXPECT_FALSE(f_.Context().settings->VerifyGameFolder());

  Open();
  EXPECT_EQ(Ticks(), "1110111111") << "Cancel stored nothing";
  // The popup was built by the first right-click, so Defaults is triggered directly this time.
  FindControl<QAction>(*Main().Menus().mnuOptionsPopup, "mnuOptionsDefaults")->trigger();
  // OK stores the defaults that were proposed.
  Click(FindControl(Main(), "cmdOptOK"));
  EXPECT_FALSE(f_.Context().settings->DisableAllOthers());
  EXPECT_TRUE(f_.Context().settings->VerifyGameFolder());
}

TEST_F(OptionsPanelTest, ConfigurationButtonOpensTheFile) {
  Open();
  Click(FindControl(Main(), "cmdOptConfigPath"));
  // The text editor found here, or the desktop's program for the file.
  const QString file = QPath(f_.program.ConfigFile());
  const auto& shell = f_.Shell();
  EXPECT_TRUE((shell.opened.size() == 1 && shell.opened[0].second == file) ||
              (shell.started.size() == 1 && shell.started[0].arguments == QStringList{file}));
}

TEST_F(OptionsPanelTest, UntickedReminderLetsTheBuildGoOnWithoutAQuestion) {
  Open();
  Check("chkOptRemindOptimize")->setChecked(false);
  Click(FindControl(Main(), "cmdOptOK"));
  f_.ChooseGameFolder(f_.MakeGame("Game", "Dual.lyt", true));
  f_.ChooseLayout(f_.Dir() / "Dual.lyt");
  f_.ChooseImage(f_.Dir() / "Game.iso");
  FindControl<QCheckBox>(Main(), "chkPad")->setChecked(false);
  // The number of message boxes before the build, so that a new one would show.
  const size_t asked = f_.Ui().messages.size();
  EXPECT_TRUE(Main().MakeJobs().StartJob(false));
  EXPECT_EQ(f_.Ui().messages.size(), asked);
  // The question is still logged, answered "> YES" without a box.
  EXPECT_EQ(
      f_.LogFrom("Recommendation: Layer Optimize First").mid(0, 3),
      (QStringList{"Recommendation: Layer Optimize First", "Do you wish to continue?", "> YES"}));
}

// The keys of a desktop entry's text, in order.
std::vector<std::string> EntryKeys(const std::string& text) {
  // Keys are the text before the first '=' of each line; lines without '=', such as section
  // headers, are skipped.
  std::vector<std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (const size_t eq = line.find('='); eq != std::string::npos)
      keys.push_back(line.substr(0, eq));
  }
  return keys;
}

// Run where it was built, the program writes the packaged entry (same keys,
// its own path), the icons and the MIME type under the user's data folder,
// makes the entry the default for layout files and lists every file.
TEST_F(OptionsPanelTest, AssociationIsWrittenOrReportedAsFailed) {
  const fs::path data = f_.Dir() / "data";
  const fs::path config = f_.Dir() / "config";
  // mimeapps.list is written under this temporary folder instead of the user's configuration
  // folder.
  const ScopedEnvironment configHome("XDG_CONFIG_HOME", QPath(config));
  Open();
  // The entry, icons and MIME type are written under this temporary data folder.
  Main().Options().SetDataHome(QPath(data));
  Click(FindControl(Main(), "cmdOptAssociate"));
  const std::string program = (f_.InstallFolder() / "TolvarGUI").string();
  const std::string entry = ReadAll(data / "applications/tolvargui.desktop");
  // Exec quotes the program's path and passes the file as %f.
  EXPECT_NE(entry.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=tolvargui\n"), std::string::npos) << entry;
  // The keys of the written entry, in order, as in the packaged entry.
  EXPECT_EQ(EntryKeys(entry),
            (std::vector<std::string>{"Type", "Name", "GenericName", "Comment", "TryExec", "Exec",
                                      "Icon", "MimeType", "Terminal", "StartupWMClass",
                                      "Categories", "Keywords"}));
  const fs::path icons = data / "icons/hicolor/scalable";
  EXPECT_NE(ReadAll(icons / "apps/tolvargui.svg").find("<svg"), std::string::npos);
  EXPECT_NE(ReadAll(icons / "mimetypes/application-x-tolvar-layout.svg").find("<svg"),
            std::string::npos);
  EXPECT_NE(ReadAll(data / "mime/packages/tolvargui-layout.xml").find("*.lyt"), std::string::npos);
  // mimeapps.list did not exist, so it holds only the one default.
  EXPECT_EQ(ReadAll(config / "mimeapps.list"),
            "[Default Applications]\napplication/x-tolvar-layout=tolvargui.desktop\n");
  EXPECT_EQ(f_.LogTexts(),
            (QStringList{"Association Created", "Written: " + QPath(icons / "apps/tolvargui.svg"),
                         "Written: " + QPath(icons / "mimetypes/application-x-tolvar-layout.svg"),
                         "Written: " + QPath(data / "applications/tolvargui.desktop"),
                         "Written: " + QPath(data / "mime/packages/tolvargui-layout.xml"),
                         "Written: " + QPath(config / "mimeapps.list"),
                         "Double-click a layout file in the file manager",
                         "to open it in TolvarGUI. If TolvarGUI is already",
                         "open, the layout opens there, unless one of its",
                         "windows holds the main window: close it first."}));

  f_.Context().log->ClearComments();
  // A plain file where the data folder should be means no folders can be created beneath it.
  testing::WriteText(f_.Dir() / "blocked", "a file where the data folder should be");
  Main().Options().SetDataHome(QPath(f_.Dir() / "blocked"));
  Click(FindControl(Main(), "cmdOptAssociate"));
  const QStringList log = f_.LogTexts();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log[0], "Association Failed");
  EXPECT_FALSE(log.contains("Association Created"));
  // The failure is the first log entry and carries the error icon.
  EXPECT_EQ(f_.Context().log->entries()[0].icon, kIconError);
}

// An installed program writes no entry of its own, which would shadow the
// packaged one: it makes the packaged entry the default for layout files in
// the user's mimeapps.list, keeping everything else in it.
TEST_F(OptionsPanelTest, InstalledProgramMakesThePackagedEntryTheDefault) {
  const fs::path data = f_.Dir() / "data";
  const fs::path config = f_.Dir() / "config";
  const fs::path packaged = f_.Dir() / "prefix/share/applications/tolvargui.desktop";
  // The packaged entry lies in applications beside the data folder set below, and that is where it
  // is found.
  testing::WriteText(packaged, "[Desktop Entry]\n");
  // An existing list: another program is the layout default, and there are other sections and
  // other entries.
  testing::WriteText(config / "mimeapps.list",
                     "[Added Associations]\ntext/plain=editor.desktop;\n\n"
                     "[Default Applications]\ntext/plain=editor.desktop\n"
                     "application/x-tolvar-layout=other.desktop\n\n"
                     "[Removed Associations]\n");
  const ScopedEnvironment configHome("XDG_CONFIG_HOME", QPath(config));
  f_.Context().installed = true;
  f_.Context().dataFolder = QPath(f_.Dir() / "prefix/share/tolvar");
  Open();
  Main().Options().SetDataHome(QPath(data));
  Click(FindControl(Main(), "cmdOptAssociate"));
  // The data folder is not even created.
  EXPECT_FALSE(fs::exists(data)) << "nothing is written to the user's data folder";
  // Only the layout default line changes; every other section and entry stays as it was.
  EXPECT_EQ(ReadAll(config / "mimeapps.list"),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n"
            "[Default Applications]\ntext/plain=editor.desktop\n"
            "application/x-tolvar-layout=tolvargui.desktop\n\n"
            "[Removed Associations]\n");
  const QStringList log = f_.LogTexts();
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log.mid(0, 3),
            (QStringList{"Association Created", "Default for layout files: " + QPath(packaged),
                         "Written: " + QPath(config / "mimeapps.list")}));
}

}  // namespace
}  // namespace tolvar
