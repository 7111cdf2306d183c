// SPDX-License-Identifier: MIT
// The start-up routine: one instance per user, the configuration check,
// the program's folders, and the command line.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/app/SingleInstance.h"
#include "gui/app/TolvarApplication.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

using testing::ProgramFixture;
using testing::QPath;
using testing::ReadAll;
using testing::ScopedEnvironment;
using testing::ScriptedUserInterface;
using testing::TempDir;
using testing::WriteText;

// Drives program start-up through ProgramFixture and checks each outcome. A second instance in the
// same process ends with kAlreadyRunning and shows nothing. The real TolvarGUI binary, started a
// second time, either hands its layout to the running program or prints one line on standard
// error. Stale job folders in the runtime folder are removed, and a broken configuration shows one
// critical message and stops the start. The command line opens a layout or presets the game
// folder; most tests call Start first and then read Main() and Context().
TEST(Startup, SecondInstanceEndsSilently) {
  ProgramFixture first;
  ASSERT_EQ(first.Start(), StartupOutcome::kRunning);
  ScriptedUserInterface otherUi;
  StartupOutcome outcome = StartupOutcome::kRunning;
  auto second = first.StartAnother(otherUi, outcome);
  EXPECT_EQ(outcome, StartupOutcome::kAlreadyRunning);
  EXPECT_EQ(second->Window(), nullptr);
  EXPECT_TRUE(otherUi.messages.empty());
  EXPECT_TRUE(first.ui.messages.empty());
}

// The real program started a second time, with the running one's lock
// folder as its runtime folder. It is waited for while this program's
// event loop runs, so a running program here can answer it.
class SecondStart : public ::testing::Test {
 protected:
  // Runs before each SecondStart case, so the lock folder that Run hands to the second process is
  // always restricted to its owner before anything starts.
  void SetUp() override {
    // The runtime folder of a user is theirs alone.
    std::filesystem::permissions(first_.dir / "lock", std::filesystem::perms::owner_all);
  }
  // The result of one Run: the second process's exit code and everything it wrote to standard
  // error.
  struct Ended {
    int exitCode = -1;
    QString error;  // standard error
  };
  // Starts the built TolvarGUI binary with one argument. Its environment is copied from this
  // process but forced to the offscreen platform, and its runtime folder points at this fixture's
  // lock folder, so both programs meet the same single-instance lock. QTest::qWaitFor keeps this
  // process's event loop turning for up to 30 seconds, so a running first program can answer.
  // Standard output must stay empty.
  Ended Run(const QString& argument, const QString& workingFolder = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QPath(first_.dir / "lock"));
    QProcess second;
    second.setProcessEnvironment(environment);
    // An empty folder keeps the working folder inherited from this process; only a given folder
    // changes where a relative argument is looked up.
    if (!workingFolder.isEmpty())
      second.setWorkingDirectory(workingFolder);
    second.start(QStringLiteral(TOLVAR_BIN_DIR "/TolvarGUI"), {argument});
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    return {second.exitCode(), QString::fromLocal8Bit(second.readAllStandardError())};
  }
  // Writes a two-line layout with CRLF line ends into the fixture folder and returns its full
  // path, the value the running program is expected to report as its layout path.
  QString WriteLayout(const char* name) {
    WriteText(first_.dir / name, "D,\\,0,0\r\nF,\\default.xbe,1,0\r\n");
    return QPath(first_.dir / name);
  }
  ProgramFixture first_;
};

// The layout goes to the running program, which opens it as from its own
// command line; a name relative to the second start's folder counts.
TEST_F(SecondStart, HandsItsLayoutToTheRunningProgram) {
  const QString layout = WriteLayout("Handed Over.lyt");
  ASSERT_EQ(first_.Start(), StartupOutcome::kRunning);
  // From the Extract ISO panel the layout goes to Make ISO's.
  first_.Main().SwitchPanel(1);
  // Only the bare file name is passed; the second start's working folder is where it is found, and
  // the running program must end up with the absolute path.
  const Ended ended = Run(QStringLiteral("Handed Over.lyt"), QPath(first_.dir.path()));
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_TRUE(ended.error.isEmpty()) << ended.error.toStdString();
  const Workspace& work = first_.Main().Work();
  // The hand-over reaches the running program asynchronously, so the layout path is polled for up
  // to five seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work.LayoutPath().isEmpty(); }, 5000));
  EXPECT_EQ(work.LayoutPath(), layout);
  EXPECT_EQ(first_.Main().CurrentPanel(), 0);
  EXPECT_TRUE(first_.Context().log->AllText().contains(QStringLiteral("Opening Layout...")));
  // The opened layout may leave a viewer holding the main window; it is closed so the fixture can
  // shut down.
  if (LayoutEditor* viewer = first_.Main().LayoutTools().Editor())
    viewer->close();
}

// When the layout cannot be handed over, the second start says why in one
// line and fails; the running program's work is untouched.
TEST_F(SecondStart, SaysWhyWhenItCannotHandItOver) {
  const QString layout = WriteLayout("Other.lyt");
  // The cases run in order against one fixture. The three running cases share one program, started
  // on the first of them. The last case destroys that program and holds the lock directly.
  const struct {
    const char* what;
    bool running;  // a program that listens (else only its lock is held)
    bool busy;     // its main window is held by another window
    bool options;  // its Options are open
    QString argument;
    const char* reason;
  } cases[] = {
      {"busy", true, true, false, layout, "busy with another window"},
      {"options open", true, false, true, layout, "busy with its Options"},
      {"no such file", true, false, false, QPath(first_.dir / "Missing.lyt"), "no such file"},
      {"nobody listens", false, false, false, layout, "could not be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SingleInstanceLock> held;
    if (c.running) {
      // The program is started only once, on the first running case, and reused by the following
      // ones.
      if (!first_.program) {
        ASSERT_EQ(first_.Start(), StartupOutcome::kRunning);
      }
      // A disabled main window then stands for another window holding it, so the case first waits
      // until the window is enabled again.
      ASSERT_TRUE(QTest::qWaitFor([&] { return first_.Main().isEnabled(); }, 5000));
      first_.Main().setEnabled(!c.busy);
      if (c.options)
        first_.Main().findChild<QAction*>(QStringLiteral("mnuToolsOptions"))->trigger();
    } else {
      // With the program gone, a lock taken directly on the same folder makes the second start
      // find an instance that never answers.
      first_.program.reset();
      held = std::make_unique<SingleInstanceLock>(QPath(first_.dir / "lock"));
      ASSERT_TRUE(held->TryLock());
    }
    // No working folder is given, so each argument is used as it stands; every case passes an
    // absolute path.
    const Ended ended = Run(c.argument);
    EXPECT_NE(ended.exitCode, 0);
    // The refusal must be exactly one line. It begins with the fixed prefix, contains both the
    // argument and the case's reason, holds exactly one newline and ends with it.
    EXPECT_TRUE(ended.error.startsWith(QStringLiteral("TolvarGUI is already running; ")))
        << ended.error.toStdString();
    EXPECT_TRUE(ended.error.contains(c.argument)) << ended.error.toStdString();
    EXPECT_TRUE(ended.error.contains(QLatin1String(c.reason))) << ended.error.toStdString();
    EXPECT_EQ(ended.error.count(QLatin1Char('\n')), 1) << ended.error.toStdString();
    EXPECT_TRUE(ended.error.endsWith(QLatin1Char('\n')));
    if (c.running) {
      // A short wait gives a late hand-over time to show before the layout path is checked to be
      // still empty.
      QTest::qWait(100);
      EXPECT_TRUE(first_.Main().Work().LayoutPath().isEmpty());
      // The window state is restored so the next case starts with an enabled main window and
      // Options closed.
      first_.Main().setEnabled(true);
      if (c.options)
        first_.Main().findChild<QPushButton*>(QStringLiteral("cmdOptCancel"))->click();
    }
  }
}

// Job folders left by a program that was killed are swept at the next start.
TEST(Startup, SweepsJobFoldersOfProgramsThatDied) {
  // A real process that has already ended supplies a process id known to belong to no running
  // program.
  TempDir runtime;
  std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
  // XDG_RUNTIME_DIR points at the private temporary folder only while this test runs.
  const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QPath(runtime.path()));
  QProcess gone;
  gone.start(QStringLiteral("/bin/true"));
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  // The name is the prefix, the dead pid and a suffix; with pid 4321 it reads
  // TolvarGUI-jobs-4321-Ab12Cd.
  const std::string stale = "TolvarGUI-jobs-" + std::to_string(pid) + "-Ab12Cd";
  WriteText(runtime / stale / "job-1.status", "0\n");
  ProgramFixture f;
  ASSERT_EQ(f.Start(), StartupOutcome::kRunning);
  // The whole folder, status file included, must be gone after start.
  EXPECT_FALSE(std::filesystem::exists(runtime / stale));
}

TEST(Startup, BrokenConfigurationIsShownAndEndsTheStart) {
  // Every message text begins with this heading and a blank line, both in CRLF form.
  const std::string heading = "Error while loading configuration file\r\n\r\n";
  // A missing file and malformed XML both report ERR_XMLPARSE. A root named in other letter case
  // gives ERR_XMLROOT. A missing or different ver attribute gives ERR_XMLVER.
  const struct {
    const char* what;
    const char* body;  // nullptr: no file at all
    std::string text;  // the whole text, or its start for parser reports
    bool exact;
  } cases[] = {
      {"missing file", nullptr, heading + "[ERR_XMLPARSE", false},
      {"not well formed", "<tolvargui ver=\"1.2.0\"><forms></tolvargui>", heading + "[ERR_XMLPARSE",
       false},
      {"root of another name", "<TolvarGUI ver=\"1.2.0\"/>",
       heading + "[ERR_XMLROOT] Unrecognized configuration file", true},
      {"no version", "<tolvargui/>", heading + "[ERR_XMLVER] Unrecognized configuration version",
       true},
      {"other version", "<tolvargui ver=\"1.1.0\"/>",
       heading + "[ERR_XMLVER] Unrecognized configuration version", true},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh fixture; a body is prefixed with the shared XML declaration, and
    // without a body the written file is removed before start.
    ProgramFixture f(c.body ? std::string(testing::kDeclaration) + c.body : std::string());
    if (!c.body)
      std::filesystem::remove(f.ConfigFile());
    // The original bytes are kept so the check after shutdown can prove the failed start never
    // rewrote the file.
    const std::string before = c.body ? ReadAll(f.ConfigFile()) : std::string();
    EXPECT_EQ(f.Start(), StartupOutcome::kConfigurationError) << c.what;
    // A configuration error leaves the program without a main window.
    EXPECT_EQ(f.program->Window(), nullptr) << c.what;
    ASSERT_EQ(f.ui.messages.size(), 1u) << c.what;
    const auto& shown = f.ui.messages[0];
    const std::string text = shown.text.toStdString();
    if (c.exact)
      EXPECT_EQ(text, c.text) << c.what;
    else
      EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.what;
    EXPECT_EQ(shown.icon, MsgIcon::kCritical) << c.what;
    EXPECT_EQ(shown.buttons, MsgButtons::kOK) << c.what;
    EXPECT_EQ(shown.title, QStringLiteral("TolvarGUI v1.2.0")) << c.what;
    // The program is destroyed before the file is checked, so any write on shutdown has already
    // happened.
    f.program.reset();
    // A missing file must stay missing; a present broken one must still exist with the same bytes.
    EXPECT_EQ(std::filesystem::exists(f.ConfigFile()), c.body != nullptr) << c.what;
    if (c.body) {
      EXPECT_EQ(ReadAll(f.ConfigFile()), before) << c.what << ": never rewritten";
    }
  }
}

TEST(Startup, ProgramFolders) {
  ProgramFixture f;
  ASSERT_EQ(f.Start(), StartupOutcome::kRunning);
  const ProgramContext& c = f.Context();
  EXPECT_EQ(c.installFolder, QPath(f.InstallFolder()));
  EXPECT_EQ(c.configFile, QPath(f.ConfigFile()));
  EXPECT_EQ(c.titleImagesFolder, QPath(f.InstallFolder()) + "/TitleImages/");
  // The Temp folder does not exist after start; the GetTempFolder call is what creates it.
  EXPECT_FALSE(std::filesystem::exists(f.InstallFolder() / "Temp"));
  EXPECT_EQ(c.GetTempFolder(), QPath(f.InstallFolder()) + "/Temp/");
  EXPECT_TRUE(std::filesystem::is_directory(f.InstallFolder() / "Temp"));
  EXPECT_DOUBLE_EQ(c.twipsPerPixelX, 15.0);  // the test screen has 96 dots per inch
  // The bias is in minutes and of the opposite sign to offsetFromUtc: a zone at +3600 seconds
  // gives -60.
  EXPECT_EQ(c.timeZoneBias, -QDateTime::currentDateTime().offsetFromUtc() / 60);
}

// Flattens the log into (text, icon, bold) tuples so a whole log can be compared with an expected
// list in one EXPECT_EQ.
std::vector<std::tuple<QString, int, bool>> Entries(const LogModel& log) {
  std::vector<std::tuple<QString, int, bool>> rows;
  for (const LogEntry& e : log.entries())
    rows.emplace_back(e.text, e.icon, e.bold);
  return rows;
}

TEST(Startup, CommandLineNamingAMissingFile) {
  // Even a configuration that asks for the Extract panel starts on Make ISO.
  ProgramFixture f(
      testing::ShippedConfigurationWith("<frmmain/>", "<frmmain><last window=\"1\"/></frmmain>"));
  // Two arguments are given, and the log names them joined by a space, as '/nowhere/Game.lyt
  // more'.
  ASSERT_EQ(f.Start({QStringLiteral("/nowhere/Game.lyt"), QStringLiteral("more")}),
            StartupOutcome::kRunning);
  // The panel and the log are read only once the main window is enabled again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Main().isEnabled(); }, 5000));
  EXPECT_EQ(f.Main().CurrentPanel(), 0);
  // A bold error line, then two tree lines: a branch and then an end.
  const std::vector<std::tuple<QString, int, bool>> expected = {
      {QStringLiteral("[ERR_FILENOTFOUND] File not found"), kIconError, true},
      {QStringLiteral("/nowhere/Game.lyt more was not found."), kIconTreeBranch, false},
      {QStringLiteral("To continue, select another file."), kIconTreeEnd, false},
  };
  EXPECT_EQ(Entries(*f.Context().log), expected);
}

TEST(Startup, CommandLineNamingALayoutOpensIt) {
  ProgramFixture f;
  WriteText(f.dir / "My Layouts/Demo Game.lyt", "D,\\,0,0\r\nF,\\default.xbe,1,0\r\n");
  // The path goes into the folder, back out through '..' and in again; the layout path must come
  // back without the '..'.
  ASSERT_EQ(f.Start({QPath(f.dir / "My Layouts/../My Layouts/Demo Game.lyt")}),
            StartupOutcome::kRunning);
  const Workspace& work = f.Main().Work();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work.LayoutPath().isEmpty(); }, 5000));
  EXPECT_EQ(work.LayoutPath(), QPath(f.dir / "My Layouts/Demo Game.lyt"));
  EXPECT_TRUE(f.Context().log->AllText().contains(QStringLiteral("Opening Layout...")));
  // The shipped settings open it into the viewer, which holds the main
  // window until it closes.
  LayoutEditor* viewer = f.Main().LayoutTools().Editor();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Session().Mode(), kEditorViewer);
  EXPECT_FALSE(f.Main().isEnabled());
  // Closing the viewer re-enables the main window at once, with no wait needed.
  viewer->close();
  EXPECT_TRUE(f.Main().isEnabled());
}

// --game-folder makes the Make ISO panel ready: the folder is checked as one
// chosen there, and the layout after it still opens.
TEST(Startup, GameFolderOptionPresetsTheMakePanel) {
  ProgramFixture f;
  // The game folder holds the default.xbe that the layout lists.
  WriteText(f.dir / "Demo Game/default.xbe", "XBEH");
  WriteText(f.dir / "Demo Game.lyt", "D,\\,0,0\r\nF,\\default.xbe,4,0\r\n");
  // The option consumes the argument after it as the folder, and the argument left over is the
  // layout to open.
  ASSERT_EQ(f.Start({QStringLiteral("--game-folder"), QPath(f.dir / "Demo Game"),
                     QPath(f.dir / "Demo Game.lyt")}),
            StartupOutcome::kRunning);
  const Workspace& work = f.Main().Work();
  EXPECT_EQ(work.Game().Folder(), QPath(f.dir / "Demo Game"));
  auto* box = f.Main().findChild<QLineEdit*>(QStringLiteral("txtMGameFolder"));
  ASSERT_NE(box, nullptr);
  // The box only has to contain the folder name, not equal the full path.
  EXPECT_TRUE(box->text().contains(QStringLiteral("Demo Game"))) << box->text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work.LayoutPath().isEmpty(); }, 5000));
  if (LayoutEditor* viewer = f.Main().LayoutTools().Editor())
    viewer->close();
}

TEST(Startup, GameFolderOptionNamingNoFolderIsRefusedInTheLog) {
  // A folder that does not exist and an option with nothing after it must both leave the game
  // folder unset and log ' is not a folder.', while the start itself still succeeds.
  const struct {
    const char* what;
    QStringList arguments;
  } cases[] = {
      {"missing folder", {QStringLiteral("--game-folder"), QStringLiteral("/nowhere/Game")}},
      {"no folder given", {QStringLiteral("--game-folder")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    ASSERT_EQ(f.Start(c.arguments), StartupOutcome::kRunning);
    EXPECT_FALSE(f.Main().Work().Game().FolderIsSet());
    EXPECT_TRUE(f.Context().log->AllText().contains(QStringLiteral(" is not a folder.")))
        << f.Context().log->AllText().toStdString();
  }
}

TEST(Startup, TakeGameFolderOption) {
  QStringList arguments{QStringLiteral("a.lyt"), QStringLiteral("--game-folder"),
                        QStringLiteral("/g")};
  // The option and its value are removed and the value is returned. A second call on a list
  // without the option gives nullopt and leaves the list as it was.
  EXPECT_EQ(TakeGameFolderOption(arguments), QStringLiteral("/g"));
  EXPECT_EQ(arguments, QStringList{QStringLiteral("a.lyt")});
  EXPECT_EQ(TakeGameFolderOption(arguments), std::nullopt);
  EXPECT_EQ(arguments, QStringList{QStringLiteral("a.lyt")});
}

}  // namespace
}  // namespace tolvar
