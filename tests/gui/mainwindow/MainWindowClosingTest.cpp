// SPDX-License-Identifier: MIT
// Closing the main window while other windows of the program are open: each
// is asked first, with its own question; one that stays keeps the main
// window and the work in hand; nothing is released under a window that is
// still running.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/download/DownloadFlow.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/gametools/PatcherSession.h"
#include "gui/gametools/XbePatcher.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/multigame/MultiGameBuilder.h"
#include "gui/wizard/IsoWizard.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using testing::QPath;
using testing::WriteText;

const char kLayout[] =
    "# DISC TITLE  : Demo\r\n#\r\nD,\\,0,0\r\nF,\\default.xbe,1,0\r\nD,\\media,0,0\r\n"
    "F,\\media\\a.bik,3,0\r\nF,\\media\\b.bik,4,0\r\n";

// A program with a game folder and its layout open.
struct Program {
  explicit Program(const std::string& configuration = testing::ShippedConfiguration())
      : f(configuration) {
    EXPECT_EQ(f.Start(), StartupOutcome::kRunning);
    f.Context().settings->SetAskFilename(false);
    fixture::Tree tree;
    tree.files = {{"media/a.bik", 3}, {"media/b.bik", 4}};
    fixture::MakeGameFolder(f.dir / "game", {}, tree);
    WriteText(f.dir / "Game.lyt", kLayout);
    EXPECT_TRUE(Tools().Controller().OpenChosenLayout(QPath(f.dir / "Game.lyt")));
    EXPECT_TRUE(f.Main().Work().SetGameFolder(QPath(f.dir / "game")));
  }

  LayoutFileTools& Tools() { return f.Main().LayoutTools(); }
  // As the title bar's close button does it.
  void CloseMain() {
    if (QWindow* window = f.Main().windowHandle())
      window->close();
    else
      f.Main().close();
  }
  // The main window has gone and the settings were saved and released.
  bool Unloaded() { return f.Context().settings == nullptr; }
  // The editor over the open layout, with \media\b.bik moved to the top.
  LayoutEditor* EditorWithAMovedRow() {
    f.Main().findChild<QAction*>(QStringLiteral("mnuOptEdit(0)"))->trigger();
    LayoutEditor* editor = Tools().Editor();
    if (editor)
      editor->Session().MoveFirst({4});
    return editor;
  }
  // Lets deferred deletions and one-shot timers run.
  static void Settle() {
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ProgramFixture f;
};

QWidget* ShownWindow(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->objectName() == QLatin1String(name))
      return window;
  }
  return nullptr;
}

bool Open(const QPointer<QWidget>& window) {
  return window && window->isVisible();
}

TEST(MainWindowClosing, TheEditorsQuestionDecidesWhetherTheProgramEnds) {
  struct Case {
    MsgResult answer;
    bool ends;
    std::vector<std::string> written;  // entry lines of "Game OPT.lyt"; empty: none written
  };
  const std::vector<Case> cases = {
      {MsgResult::kCancel, false, {}},
      {MsgResult::kNo, true, {}},
      {MsgResult::kYes,
       true,
       {"F,\\media\\b.bik,4,0", "D,\\,0,0", "F,\\default.xbe,1,0", "D,\\media,0,0",
        "F,\\media\\a.bik,3,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    Program p;
    QPointer<QWidget> editor = p.EditorWithAMovedRow();
    ASSERT_TRUE(Open(editor));
    ASSERT_FALSE(p.f.Main().isEnabled());
    p.f.ui.answers.push_back(c.answer);
    p.CloseMain();
    Program::Settle();

    EXPECT_EQ(p.f.ui.messages.size(), 1u);
    EXPECT_EQ(p.Unloaded(), c.ends);
    EXPECT_EQ(p.f.Main().isVisible(), !c.ends);
    EXPECT_EQ(Open(editor), !c.ends);
    if (p.Unloaded() && Open(editor)) {
      // Left behind: the user closes it and answers its question.
      editor->close();
      Program::Settle();
    }
    ASSERT_FALSE(p.f.ui.messages.empty());
    EXPECT_TRUE(p.f.ui.messages[0].text.contains("The layout file has changed."));
    const fs::path output = p.f.dir / "Game OPT.lyt";
    if (c.written.empty()) {
      EXPECT_FALSE(fs::exists(output));
    } else {
      std::vector<std::string> lines;
      for (const QString& line :
           QString::fromStdString(testing::ReadAll(output)).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'F') || line.startsWith(u'D'))
          lines.push_back(line.toStdString());
      }
      EXPECT_EQ(lines, c.written);
    }
    if (!c.ends && !p.Unloaded()) {
      // Nothing was released under the editor: it still shows the layout.
      LayoutFile& layout = p.Tools().Layout();
      ASSERT_TRUE(layout.LayoutIsSet());
      EXPECT_EQ(layout.GetFile(5), QStringLiteral("\\media\\b.bik"));
      EXPECT_EQ(static_cast<LayoutEditor*>(editor.data())->Session().Upper().Entries(),
                (std::vector<qint32>{5, 1, 2, 3, 4}));
      EXPECT_TRUE(p.f.Context().log->AllText().size() > 0);
      // Asked again, the user lets both go without saving.
      p.f.ui.answers.push_back(MsgResult::kNo);
      p.CloseMain();
      Program::Settle();
      EXPECT_TRUE(p.Unloaded());
      EXPECT_FALSE(Open(editor));
      EXPECT_FALSE(fs::exists(output));
    }
  }
}

TEST(MainWindowClosing, EveryToolWindowClosesBeforeTheMainWindow) {
  struct Family {
    const char* name;
    std::function<QWidget*(Program&)> open;
    // The close cancels a run in hand: the window goes once the run has
    // stopped, and the main window stays until it is closed again.
    bool runInHand = false;
  };
  const Family families[] = {
      {"layout viewer",
       [](Program& p) -> QWidget* {
         p.f.Main().findChild<QAction*>(QStringLiteral("mnuViewLayout(0)"))->trigger();
         return p.Tools().Editor();
       }},
      {"multi-game builder",
       [](Program& p) -> QWidget* { return p.Tools().OpenMultiGameBuilder(); }},
      {"patcher",
       [](Program& p) -> QWidget* {
         p.f.Main().findChild<QAction*>(QStringLiteral("mnuToolsGameFolderPatch"))->trigger();
         auto* patcher = static_cast<XbePatcher*>(ShownWindow("frmPatcher"));
         // Idle: its first search of the game folder is over.
         if (patcher) {
           EXPECT_TRUE(QTest::qWaitFor([patcher] { return !patcher->Session().Busy(); }));
         }
         return patcher;
       }},
      {"wizard",
       [](Program& p) -> QWidget* {
         p.f.Main().OpenWizardISO();
         return p.f.Main().Wizard();
       }},
      {"download options",
       [](Program& p) -> QWidget* {
         DownloadRequest request;
         request.folder = QStringLiteral("F:\\Games\\Demo");
         request.title = QStringLiteral("Demo");
         request.suggestedName = QStringLiteral("Demo");
         p.f.Main().Downloads().StartDownload(request, [](bool, const QString&) {});
         return p.f.Main().Downloads().CurrentWindow();
       }},
      {"MD5 verification",
       [](Program& p) -> QWidget* {
         // As the download hands it its copy, before it starts.
         auto* md5 = new Md5VerificationWindow(p.f.Context(), p.f.Main().Work().ActiveConnection(),
                                               &p.f.Main());
         md5->CompareFolders(QPath(p.f.dir / "game"), QStringLiteral("F:\\Games\\Demo"));
         md5->setWindowModality(Qt::ApplicationModal);
         md5->show();
         return md5;
       },
       true},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    Program p;
    QPointer<QWidget> window = family.open(p);
    ASSERT_TRUE(Open(window));
    p.CloseMain();
    Program::Settle();
    if (family.runInHand) {
      EXPECT_FALSE(p.Unloaded());
      EXPECT_TRUE(p.f.Main().isVisible());
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Open(window); }));
      EXPECT_FALSE(p.Unloaded());
      p.CloseMain();
    }
    EXPECT_FALSE(Open(window));
    EXPECT_TRUE(p.Unloaded());
    EXPECT_FALSE(p.f.Main().isVisible());
  }
}

TEST(MainWindowClosing, AModalWindowIsClosedAndTheProgramEndsOnceItsCallerReturns) {
  // A console on this computer, never reached: each window is closed before
  // it logs in.
  const std::string console = testing::ShippedConfigurationWith(
      "<discovery address=\"255.255.255.255\" port=\"4905\"/>",
      "<discovery address=\"255.255.255.255\" port=\"4905\"/>"
      "<activeconnection name=\"Here\"/>"
      "<connection name=\"Here\"><ipaddress>127.0.0.1</ipaddress></connection>");
  const auto entry = [](const char* name) {
    return [name](Program& p) {
      QAction* action = p.f.Main().findChild<QAction*>(QString::fromLatin1(name));
      ASSERT_NE(action, nullptr);
      ASSERT_TRUE(action->isEnabled());
      action->trigger();
    };
  };
  const struct {
    const char* family;
    std::function<void(Program&)> open;
  } cases[] = {
      {"connection windows", entry("mnuToolsConnections")},
      {"about box", entry("mnuHelpAbout")},
      {"Xbox explorer", entry("mnuToolsXboxExplorer")},
      {"layout download", entry("mnuToolsDownloadLayouts")},
      {"game list", [](Program& p) { p.f.Main().MakeJobs().ChooseGameFolderFromXbox(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    Program p(console);
    bool shown = false;
    bool unloadedWhileRunning = true;
    bool windowStayed = true;
    p.f.ui.onDialog = [&](QDialog& dialog) {
      shown = true;
      // As QDialog::exec shows it.
      dialog.setWindowModality(Qt::ApplicationModal);
      dialog.show();
      p.CloseMain();
      windowStayed = dialog.isVisible();
      unloadedWhileRunning = p.Unloaded();
      return int(dialog.result());
    };
    c.open(p);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(windowStayed);
    EXPECT_FALSE(unloadedWhileRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.Unloaded(); }));
    EXPECT_FALSE(p.f.Main().isVisible());
  }
}

TEST(MainWindowClosing, ACloseWhileALayoutOperationLetsEventsRunLeavesTheWorkAlone) {
  Program p;
  bool unloadedDuringTheRun = true;
  QTimer::singleShot(0, &p.f.Main(), [&p, &unloadedDuringTheRun] {
    p.CloseMain();
    unloadedDuringTheRun = p.Unloaded();
  });
  // The editor is filled row by row, letting pending events run.
  p.f.Main().findChild<QAction*>(QStringLiteral("mnuOptEdit(0)"))->trigger();
  EXPECT_FALSE(unloadedDuringTheRun);
  ASSERT_FALSE(p.Unloaded());
  EXPECT_TRUE(p.f.Main().isVisible());
  LayoutEditor* editor = p.Tools().Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Session().Upper().Entries(), (std::vector<qint32>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(p.Tools().Layout().LayoutIsSet());
  // Once it has finished, the close is granted.
  p.CloseMain();
  Program::Settle();
  EXPECT_TRUE(p.Unloaded());
}

}  // namespace
}  // namespace tolvar
