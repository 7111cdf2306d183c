// The start-up routine: one instance per user, the configuration check,
// the program's folders, and the command line.
#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/app/SingleInstance.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/mainwindow/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowLayout.h"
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

// The real program, started while another holds the user's lock, ends at
// once with a layout argument; without the lock it keeps running.
TEST(Startup, SecondProgramProcessEndsSilently) {
  TempDir runtime;
  std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
  // The user's lock folder, for this process and the program it starts.
  const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QPath(runtime.path()));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString program = QStringLiteral(TOLVAR_BIN_DIR "/TolvarGUI");
  {
    SingleInstanceLock held;
    ASSERT_TRUE(held.TryLock());
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {QPath(runtime / "Some Game.lyt")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
  }
  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(program, {QPath(runtime / "Some Game.lyt")});
  ASSERT_TRUE(first.waitForStarted());
  EXPECT_FALSE(first.waitForFinished(1500)) << "a lone program keeps running";
  first.kill();
  first.waitForFinished();
}

TEST(Startup, BrokenConfigurationIsShownAndEndsTheStart) {
  const std::string heading = "Error while loading configuration file\r\n\r\n";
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
    ProgramFixture f(c.body ? std::string(testing::kDeclaration) + c.body : std::string());
    if (!c.body)
      std::filesystem::remove(f.ConfigFile());
    const std::string before = c.body ? ReadAll(f.ConfigFile()) : std::string();
    EXPECT_EQ(f.Start(), StartupOutcome::kConfigurationError) << c.what;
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
    f.program.reset();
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
  EXPECT_FALSE(std::filesystem::exists(f.InstallFolder() / "Temp"));
  EXPECT_EQ(c.GetTempFolder(), QPath(f.InstallFolder()) + "/Temp/");
  EXPECT_TRUE(std::filesystem::is_directory(f.InstallFolder() / "Temp"));
  EXPECT_DOUBLE_EQ(c.twipsPerPixelX, 15.0);  // the test screen has 96 dots per inch
  EXPECT_EQ(c.timeZoneBias, -QDateTime::currentDateTime().offsetFromUtc() / 60);
}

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
  ASSERT_EQ(f.Start({QStringLiteral("/nowhere/Game.lyt"), QStringLiteral("more")}),
            StartupOutcome::kRunning);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Main().isEnabled(); }, 5000));
  EXPECT_EQ(f.Main().CurrentPanel(), 0);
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
  viewer->close();
  EXPECT_TRUE(f.Main().isEnabled());
}

}  // namespace
}  // namespace tolvar
