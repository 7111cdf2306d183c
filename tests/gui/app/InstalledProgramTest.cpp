// SPDX-License-Identifier: MIT
// The program as `cmake --install` places it: companions on the same bin/,
// shipped files in share/, and the configuration in the user's folder. And
// the rule that tells an installed program from one run where it was built.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "gui/app/TolvarApplication.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/gametools/DigestLibrary.h"
#include "gui/help/HelpWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;
using testing::ReadAll;
using testing::RecordingShell;
using testing::ScopedEnvironment;
using testing::ScriptedUserInterface;
using testing::TempDir;
using testing::WriteText;

// Which folders a program uses, by the files around its executable.
TEST(InstalledProgram, ConfigurationBesideTheProgramWinsOverShare) {
  const struct {
    const char* what;
    bool besideProgram;
    bool inShare;
    bool installed;
  } cases[] = {
      {"build folder", true, false, false},
      {"installed", false, true, true},
      {"installed, a copy of the configuration put beside it", true, true, false},
      {"neither: the missing file is reported beside the program", false, false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ScopedEnvironment config("XDG_CONFIG_HOME", QPath(dir / "config"));
    if (c.besideProgram)
      WriteText(dir / "prefix/bin/TolvarGUI.xml", "<tolvargui/>");
    if (c.inShare)
      WriteText(dir / "prefix/share/tolvar/TolvarGUI.xml", "<tolvargui/>");
    fs::create_directories(dir / "prefix/bin");
    ProgramContext context;
    context.SetProgramPath(QPath(dir / "prefix/bin/TolvarGUI"));
    const QString bin = QPath(dir / "prefix/bin");
    EXPECT_EQ(context.installed, c.installed) << c.what;
    EXPECT_EQ(context.installFolder, bin) << c.what;
    EXPECT_EQ(context.programPath, bin + "/TolvarGUI") << c.what;
    const QString user = c.installed ? QPath(dir / "config/TolvarGUI") : bin;
    EXPECT_EQ(context.userFolder, user) << c.what;
    EXPECT_EQ(context.configFile, user + "/TolvarGUI.xml") << c.what;
    EXPECT_EQ(context.titleImagesFolder, user + "/TitleImages/") << c.what;
    EXPECT_EQ(context.dataFolder, c.installed ? QPath(dir / "prefix/share/tolvar") : bin) << c.what;
    EXPECT_EQ(context.docFolder, c.installed ? QPath(dir / "prefix/share/tolvar/guide") : bin)
        << c.what;
    EXPECT_TRUE(context.CopyShippedConfiguration()) << c.what;
    EXPECT_EQ(fs::exists(dir / "config"), c.installed) << c.what << ": only installed copies";
  }
}

// A user folder that cannot be made leaves no half file and the start
// reports the missing configuration by its path.
TEST(InstalledProgram, UnwritableUserFolderIsReportedByTheConfigurationCheck) {
  TempDir dir;
  WriteText(dir / "blocked", "a file where the configuration folder would go");
  const ScopedEnvironment config("XDG_CONFIG_HOME", QPath(dir / "blocked"));
  WriteText(dir / "prefix/share/tolvar/TolvarGUI.xml", testing::ShippedConfiguration());
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "lock");
  ScriptedUserInterface ui;
  RecordingShell shell;
  TolvarApplication program(ui, shell);
  EXPECT_EQ(program.Start({QPath(dir / "prefix/bin/TolvarGUI"), {}, QPath(dir / "lock")}),
            StartupOutcome::kConfigurationError);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains(QPath(dir / "blocked/TolvarGUI/TolvarGUI.xml")))
      << ui.messages[0].text.toStdString();
}

class InstalledPrefix : public ::testing::Test {
 protected:
  // What the packages tolvar and libtolvarmd5-1 install: the development
  // files (header, unversioned library link) are left out.
  void SetUp() override {
    for (const char* component : {"tolvar", "libtolvarmd5-1"}) {
      QProcess install;
      install.setProcessChannelMode(QProcess::MergedChannels);
      install.start(QStringLiteral(TOLVAR_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(TOLVAR_BUILD_DIR),
                     QStringLiteral("--prefix"), QPath(prefix), QStringLiteral("--component"),
                     QString::fromLatin1(component)});
      ASSERT_TRUE(install.waitForFinished(120000));
      ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    }
    ASSERT_FALSE(fs::exists(prefix / "include/tolvarmd5.h"));
    fs::create_directories(dir / "lock");
  }

  StartupOutcome Start() {
    program = std::make_unique<TolvarApplication>(ui, shell);
    const StartupOutcome outcome =
        program->Start({QPath(prefix / "bin/TolvarGUI"), {}, QPath(dir / "lock")});
    QCoreApplication::processEvents();
    return outcome;
  }

  TempDir dir;
  const fs::path prefix = dir / "prefix";
  const fs::path userFolder = dir / "config/TolvarGUI";
  const ScopedEnvironment configHome{"XDG_CONFIG_HOME", QPath(dir / "config")};
  ScriptedUserInterface ui;
  RecordingShell shell;
  std::unique_ptr<TolvarApplication> program;
};

TEST_F(InstalledPrefix, StartsWithItsCompanionsAndTheUsersConfiguration) {
  ASSERT_EQ(Start(), StartupOutcome::kRunning);
  EXPECT_TRUE(ui.messages.empty());
  const ProgramContext& c = program->Context();
  EXPECT_TRUE(c.installed);
  for (const auto& [exe, name] : {std::pair{c.settings->MakerEXE(), "ironloom"},
                                  std::pair{c.settings->ExtractEXE(), "unloom"}}) {
    EXPECT_EQ(exe, QPath(prefix / "bin" / name));
    EXPECT_TRUE(QFileInfo(exe).isExecutable()) << name;
  }
  EXPECT_EQ(c.configFile, QPath(userFolder / "TolvarGUI.xml"));
  const fs::path shipped = prefix / "share/tolvar/TolvarGUI.xml";
  const std::string shippedText = ReadAll(shipped);
  EXPECT_EQ(ReadAll(userFolder / "TolvarGUI.xml"), shippedText);
  EXPECT_EQ(c.GetTempFolder(), QPath(userFolder / "Temp") + "/");

  // The digest library is bound from where it was installed, not from bin/,
  // by its versioned name: the unversioned link belongs to the development
  // package.
  WriteText(dir / "game/a.txt", "abc");
  const DigestRunResult digest = RunFolderDigest(
      c.libraryFolder, QPath(dir / "game.md5"), QPath(dir / "game"), [](int, int) {},
      [] { return false; });
  EXPECT_EQ(digest.result, 0) << digest.loadProblem.toStdString();
  EXPECT_TRUE(fs::exists(dir / "game.md5"));

  // The guide's pages come from the program's data, not from share/doc,
  // which a system may leave out.
  fs::remove_all(prefix / "share/doc");
  program->Window()->findChild<QAction*>(QStringLiteral("mnuHelpHelp"))->trigger();
  ASSERT_NE(program->Window()->Help(), nullptr);
  EXPECT_EQ(program->Window()->Help()->Page(),
            QPath(prefix / "share/tolvar/guide/TolvarGUI Help.html"));
  EXPECT_TRUE(c.log->entries().empty());

  // Settings are saved to the user's copy; the shipped file stays as it was.
  program->Context().settings->SetTerminalProgram(QStringLiteral("my-terminal"));
  program->Window()->close();
  program.reset();
  EXPECT_EQ(ReadAll(shipped), shippedText);
  EXPECT_NE(ReadAll(userFolder / "TolvarGUI.xml").find("my-terminal"), std::string::npos);

  // The next start reads the user's copy and copies nothing over it.
  ASSERT_EQ(Start(), StartupOutcome::kRunning);
  EXPECT_EQ(program->Context().settings->TerminalProgram(), QStringLiteral("my-terminal"));
}

// The installed desktop entry is the one the running program names, and its
// StartupWMClass is the class of the program's windows.
TEST_F(InstalledPrefix, DesktopEntryNamesTheApplication) {
  SetApplicationIdentity();
  const fs::path entry = prefix / "share/applications" /
                         (QGuiApplication::desktopFileName() + ".desktop").toStdString();
  const std::string text = ReadAll(entry);
  EXPECT_FALSE(text.empty()) << entry;
  EXPECT_NE(
      text.find("\nStartupWMClass=" + QCoreApplication::applicationName().toStdString() + "\n"),
      std::string::npos)
      << text;
}

}  // namespace
}  // namespace tolvar
