// SPDX-License-Identifier: MIT
// The layout tools plugged into the real main window, driven offscreen:
// the layout button and its quick pick, the panel's "Layout File" group,
// the layout menus, the command line and the panel reset.
#include <QAccessibleActionInterface>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using testing::QPath;
using testing::WriteText;

// Two folders and two files. The sizes 1234567 + 1000 give 1,235,567 bytes, which the panel shows
// as 1,207 KB (1235567 / 1024 is about 1206.6). The last field rises from entry to entry.
const char kDualLayer[] =
    "# DISC TITLE  : Demo\r\n#\r\nD,\\,0,100\r\nF,\\default.xbe,1234567,200\r\n"
    "D,\\media,0,300\r\nF,\\media\\a.bik,1000,1715632\r\n";

// Stands in for the editor by recording each hand-over's mode and entry list in order. The third
// argument is ignored.
class RecordingEditor : public EditorHandOver {
 public:
  void HandOver(int mode, const std::vector<qint32>& fileList, const QString&) override {
    calls.emplace_back(mode, fileList);
  }
  std::vector<std::pair<int, std::vector<qint32>>> calls;
};

template <typename T = QAction>
T* FindControl(QObject& root, const QString& name) {
  T* found = root.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

class LayoutFileToolsTest : public ::testing::Test {
 protected:
  // Starts the program; the main window builds its layout tools itself.
  void Start(const QStringList& arguments = {}) {
    // The arguments are passed as the program's command line.
    ASSERT_EQ(f.Start(arguments), StartupOutcome::kRunning);
    tools = &f.Main().LayoutTools();
    // Hand-overs now go to the recorder, so the tests can count them and check what they carried.
    tools->SetEditor(&editor);
  }
  QString Write(const std::string& name, const std::string& text) {
    WriteText(f.dir / name, text);
    // The path is returned in the form the tests compare with the program's tooltips, settings and
    // layout names.
    return QPath(f.dir / name);
  }
  MakeISOPanel& Panel() { return f.Main().MakePanel(); }
  bool Enabled(const char* name) {
    // The name is looked up as a QAction, so this applies to menu entries.
    return FindControl(f.Main(), QString::fromLatin1(name))->isEnabled();
  }

  ProgramFixture f;
  LayoutFileTools* tools = nullptr;  // owned by the main window
  RecordingEditor editor;
};

TEST(AccessibilityReading, FindsALabelHidingItsValueAndAControlWithoutAName) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Labels"));
  auto* plain = new QLabel(QStringLiteral("Demo"), &window);
  plain->setObjectName(QStringLiteral("lblPlain"));
  // The accessible name differs from the shown text "Demo", which hides the value. This is one of
  // the two expected problems.
  plain->setAccessibleName(QStringLiteral("Layout Title"));
  auto* caption = new QLabel(QStringLiteral("Title:"), &window);  // reads as itself
  caption->setObjectName(QStringLiteral("capTitle"));
  // A button with neither text nor an accessible name is the other expected problem.
  auto* bare = new QPushButton(&window);
  bare->setObjectName(QStringLiteral("cmdBare"));
  // ValueLabel carries both the field name and the value, so it raises no problem.
  auto* value = new ValueLabel(QStringLiteral("lblValue"), QStringLiteral("Layout Title"), &window);
  value->SetValue(QStringLiteral("Demo"));
  window.show();

  const QStringList problems = testing::AccessibilityProblems(&window);
  // Exactly two problems are expected, the unnamed button's before the label's.
  ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(problems[0].startsWith(QLatin1String("cmdBare:")));
  EXPECT_TRUE(problems[1].startsWith(QLatin1String("lblPlain:")));
}

// A screen reader hears each value with its field, and choosing a tab through
// assistive technology shows that tab's panel.
TEST_F(LayoutFileToolsTest, ThePanelsReadAsAScreenReaderHearsThem) {
  Start();
  // The path is queued for the layout button's dialog before the click.
  f.ui.paths.push_back(Write("lyt/Demo.lyt", kDualLayer));
  QTest::mouseClick(Panel().cmdLayoutFile, Qt::LeftButton);

  // No control anywhere in the main window may be reported.
  EXPECT_EQ(testing::AccessibilityProblems(&f.Main()), QStringList());
  struct Expected {
    QWidget* label;
    const char* name;
    const char* value;
  };
  // The expected readings come from kDualLayer. Its two D entries give Folders 2, and with no game
  // folder set the game title is Unknown.
  const Expected values[] = {{Panel().lblMDiscTitle, "Layout Title", "Demo"},
                             {Panel().lblMFolders, "Folders", "2"},
                             {Panel().lblMSize, "Size", "1,207 KB"},
                             {Panel().lblMGameTitle, "Game Title", "Unknown"}};
  for (const Expected& e : values) {
    const testing::AccessibleNode node = testing::ReadAccessible(e.label);
    EXPECT_EQ(node.role, QAccessible::StaticText) << e.name;
    EXPECT_EQ(node.name, e.name);
    EXPECT_EQ(node.value, e.value) << e.name;
    // Value and text both give the value, while the name gives the field.
    EXPECT_EQ(node.text, e.value) << e.name;
  }

  QWidget* extractTab = FindControl<QWidget>(f.Main(), QStringLiteral("tabPanel(1)"));
  EXPECT_EQ(testing::ReadAccessible(extractTab).role, QAccessible::PageTab);
  // The press goes through the accessibility interface, not a mouse click. It must select the tab,
  // show the Extract panel and hide the Make panel.
  ASSERT_TRUE(testing::DoAccessibleAction(extractTab, QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(testing::ReadAccessible(extractTab).state.selected);
  EXPECT_TRUE(f.Main().ExtractPanel().picPanel->isVisible());
  EXPECT_FALSE(Panel().picPanel->isVisible());
  EXPECT_EQ(testing::AccessibilityProblems(&f.Main()), QStringList());
}

TEST_F(LayoutFileToolsTest, TheLayoutButtonOpensALayoutIntoThePanel) {
  Start();
  // Before a layout is open, the optimise entry is disabled and the greyed button stands in the
  // panel.
  EXPECT_FALSE(Enabled("mnuOptType(0)"));
  EXPECT_TRUE(Panel().cmdOptimizeVerifyGreyed->isVisibleTo(Panel().picPanel));
  const QString file = Write("lyt/Demo.lyt", kDualLayer);
  f.ui.paths.push_back(file);
  QTest::mouseClick(Panel().cmdLayoutFile, Qt::LeftButton);

  // Exactly one file dialog was requested, and its recorded title and filter are checked.
  ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
  EXPECT_EQ(f.ui.fileDialogs[0].title, "Open Layout File");
  EXPECT_EQ(f.ui.fileDialogs[0].filter, "Layout files (*.lyt)|*.lyt|All files (*.*)|*.*");
  EXPECT_EQ(Panel().txtMLayoutFile->toolTip(), file);
  EXPECT_EQ(Panel().lblMDiscTitle->text(), "Demo");
  EXPECT_EQ(Panel().lblMFolders->text(), "2");
  EXPECT_EQ(Panel().lblMFiles->text(), "2");
  EXPECT_EQ(Panel().lblMSize->text(), "1,207 KB");
  // The label gives KB, and its tooltip gives the exact bytes.
  EXPECT_EQ(Panel().lblMSize->toolTip(), "1,235,567 bytes");
  EXPECT_TRUE(Panel().cmdOptimizeVerify->isVisibleTo(Panel().picPanel));
  EXPECT_FALSE(Panel().cmdOptimizeVerifyGreyed->isVisibleTo(Panel().picPanel));
  EXPECT_EQ(f.Main().CurrentTitle("0"), "Demo");
  // The optimise, edit and view entries, in both the menus and the context menu, turn on with a
  // layout.
  for (const char* on : {"mnuOptType(0)", "mnuOptContextType(1)", "mnuOptEdit(0)",
                         "mnuViewLayout(1)", "mnuOptContextEdit(2)"}) {
    EXPECT_TRUE(Enabled(on)) << on;
  }
  // Verification also needs a game folder, which is not set here.
  EXPECT_FALSE(Enabled("mnuVerifySelect(0)")) << "no game folder";
  // The opened file becomes the first entry of the recent-layouts list.
  EXPECT_EQ(f.Context().settings->LayoutFileMRU(0), file);

  // A panel switch drops the layout and its menus.
  f.Main().SwitchPanel(0);
  // The layout itself is cleared, not only its menus, and the field shows its prompt again.
  EXPECT_FALSE(tools->Layout().LayoutIsSet());
  EXPECT_FALSE(Enabled("mnuOptType(0)"));
  EXPECT_FALSE(Enabled("mnuOptEdit(0)"));
  EXPECT_EQ(Panel().txtMLayoutFile->text(), "Select a Layout File...");
}

TEST_F(LayoutFileToolsTest, ALayoutOnTheCommandLineOpensIntoTheViewer) {
  const QString file = Write("Cmd.lyt", kDualLayer);
  Start({file});
  // The command-line layout loads later, so the test waits up to qWaitFor's default limit of 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tools->Layout().LayoutIsSet(); }));
  EXPECT_EQ(tools->Layout().Filename(), file);
  // The command-line layout reaches the editor exactly once, in viewer mode.
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].first, kEditorViewer);
}

TEST_F(LayoutFileToolsTest, TypeOneFromTheMenuReopensTheResult) {
  Start();
  const QString file = Write("Game.lyt", kDualLayer);
  // The layout is opened directly through the controller, skipping the button's dialog.
  ASSERT_TRUE(tools->Controller().OpenChosenLayout(file));
  const QString opt = QPath(f.dir / "Game Type1.lyt");
  f.ui.paths.push_back(opt);  // AskFilename is on in the shipped configuration
  FindControl(f.Main(), "mnuOptType(0)")->trigger();
  EXPECT_EQ(f.ui.fileDialogs.back().title, "Save Layout File As");
  // The dialog suggested "Game OPT.lyt", but the queued answer decides the saved name.
  EXPECT_EQ(f.ui.fileDialogs.back().defaultName, "Game OPT.lyt");
  EXPECT_EQ(tools->Layout().Filename(), opt);
  // The result becomes the open layout, and the source is kept as the original.
  EXPECT_EQ(tools->Layout().FilenameOriginal(), file);
  EXPECT_EQ(tools->Layout().GetFile(1), "\\media\\a.bik");
  // Type 1 is disabled on the result.
  EXPECT_FALSE(Enabled("mnuOptType(0)"));
}

TEST_F(LayoutFileToolsTest, TheQuickPickListsLayoutsOfThePreviousFolder) {
  Start();
  Settings& settings = *f.Context().settings;
  settings.SetPreviousLayoutFolder(QPath(f.dir / "missing"));
  auto menu = tools->BuildQuickPickMenu();
  // A folder that does not exist gives a single disabled placeholder.
  QAction* none = FindControl(*menu, "mnuLayoutFilePick(0)");
  EXPECT_EQ(none->text(), "No Previously Saved Layout Folder");
  EXPECT_FALSE(none->isEnabled());

  fs::create_directories(f.dir / "empty");
  settings.SetPreviousLayoutFolder(QPath(f.dir / "empty"));
  // An existing folder without layouts gives a different placeholder.
  EXPECT_EQ(FindControl(*tools->BuildQuickPickMenu(), "mnuLayoutFilePick(0)")->text(),
            "No Layout Files Found");

  Write("lyts/Alpha.lyt", kDualLayer);
  const QString beta = Write("lyts/Beta.lyt", kDualLayer);
  settings.SetPreviousLayoutFolder(QPath(f.dir / "lyts"));
  menu = tools->BuildQuickPickMenu();
  // Files are listed in name order from index 0, followed by an enabled entry that opens the
  // dialog.
  EXPECT_EQ(FindControl(*menu, "mnuLayoutFilePick(0)")->text(), "Alpha.lyt");
  QAction* second = FindControl(*menu, "mnuLayoutFilePick(1)");
  EXPECT_EQ(second->text(), "Beta.lyt");
  EXPECT_TRUE(FindControl(*menu, "mnuLayoutFilePickDialog")->isEnabled());
  // Triggering an entry opens that file.
  second->trigger();
  EXPECT_EQ(tools->Layout().Filename(), beta);

  // With a game folder, the layouts named like its title come first.
  fixture::XbeSpec xbe;
  xbe.title = u"Beta";
  fixture::MakeGameFolder(f.dir / "game", xbe, {});
  ASSERT_TRUE(f.Main().Work().SetGameFolder(QPath(f.dir / "game")));
  menu = tools->BuildQuickPickMenu();
  // With the game titled Beta, Beta.lyt is at index 0 and Alpha.lyt is not listed at all.
  EXPECT_EQ(FindControl(*menu, "mnuLayoutFilePick(0)")->text(), "Beta.lyt");
  EXPECT_EQ(menu->findChild<QAction*>("mnuLayoutFilePick(1)"), nullptr);
}

TEST_F(LayoutFileToolsTest, VerificationAsksBeforeHandingMissingEntriesToTheEditor) {
  Start();
  fixture::Tree tree;
  // The game folder holds media/a.bik, while the layout below names media/b.bik, so each side has
  // one entry the other lacks.
  tree.files = {{"media/a.bik", 3}};
  fixture::MakeGameFolder(f.dir / "game", {}, tree);
  ASSERT_TRUE(tools->Controller().OpenChosenLayout(Write(
      "Game.lyt", "D,\\,0,0\r\nF,\\default.xbe,1,0\r\nD,\\media,0,0\r\nF,\\media\\b.bik,1,0\r\n")));
  ASSERT_TRUE(f.Main().Work().SetGameFolder(QPath(f.dir / "game")));
  ASSERT_TRUE(Enabled("mnuVerifySelect(0)"));

  // The queued Yes answers the question shown after the errors.
  f.ui.answers.push_back(MsgResult::kYes);
  FindControl(f.Main(), "mnuVerifySelect(0)")->trigger();
  ASSERT_FALSE(f.ui.messages.empty());
  EXPECT_TRUE(f.ui.messages.back().text.startsWith("ERRORS DETECTED: 1 Missing Files\\Folders"));
  ASSERT_EQ(editor.calls.size(), 1u);
  // 4 is b.bik's position among the layout's entries, counting from 1, handed over in remove mode.
  EXPECT_EQ(editor.calls[0], std::make_pair(int(kEditorRemove), std::vector<qint32>{4}));

  // The second verify entry looks the other way and logs files in the folder that the layout
  // lacks.
  FindControl(f.Main(), "mnuVerifySelect(1)")->trigger();
  EXPECT_TRUE(f.Context().log->AllText().contains("MISSING> F,\\media\\a.bik"));
}

}  // namespace
}  // namespace tolvar
