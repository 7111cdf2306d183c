// SPDX-License-Identifier: MIT
// The launch window in its four modes against the emulated console of each
// dashboard, reached through the main window's Xbox menus and the wrappers.
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "gui/console/ConnectionPicker.h"
#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/console/DetectWindow.h"
#include "gui/console/LaunchWindow.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "tests/gui/console/ConsoleTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/support/RunProgram.h"

namespace tolvar {
namespace {

using testing::Child;
using testing::ProfileXml;
using testing::WaitUntil;

// The emulated drives list this path, so launches of it get as far as the launch command.
const QString kDemo = QStringLiteral("F:\\Games\\Demo\\default.xbe");

// WatchLaunches fills these fields from the most recent launch window. Tests read them after the
// call that opened that window has returned.
struct Seen {
  bool launched = false;
  QString task;
  QString detail;
  QString button;
  QStringList problems;
  bool wholeDetailShown = false;
};

// Every line of the label shows: what it asks for fits the room it has, and
// that room lies within the window.
bool WholeTextShown(QWidget& window, QLabel& label) {
  // Posted events, such as layout requests, are delivered first so that the label's size and size
  // hint are current.
  QCoreApplication::sendPostedEvents();
  // The label's rectangle is expressed in the window's coordinates.
  const QRect room(label.mapTo(&window, QPoint(0, 0)), label.size());
  // Both the width and the height of the size hint must fit the label, and the label's rectangle
  // must lie inside the window.
  return label.sizeHint().width() <= label.width() && label.sizeHint().height() <= label.height() &&
         window.rect().contains(room);
}

class LaunchWindowTest : public testing::ConsoleFixture {
 protected:
  // Each launch window the program opens is shown, runs its task and is
  // read; `shot` names its picture.
  void WatchLaunches(const QString& shot = QString()) {
    // Dialogs other than launch windows are rejected without being shown. A launch window is
    // shown, waited on until its task is done, read into seen, then hidden and rejected, so the
    // caller always sees a rejection.
    f->ui.onDialog = [this, shot](QDialog& dialog) {
      auto* window = qobject_cast<LaunchWindow*>(&dialog);
      if (window == nullptr)
        return int(QDialog::Rejected);
      window->show();
      EXPECT_TRUE(WaitUntil([window] { return window->TaskDone(); }));
      seen.launched = window->Launched();
      seen.task = window->TaskLine();
      seen.detail = window->DetailText();
      seen.button = Child<QPushButton>(*window, "cmdCancel")->text();
      seen.problems = testing::AccessibilityProblems(window);
      seen.wholeDetailShown = WholeTextShown(*window, *Child<QLabel>(*window, "lblDetail"));
      if (!shot.isEmpty())
        testing::Shoot(*window, shot);
      window->hide();
      return int(QDialog::Rejected);
    };
  }
  // True if any event the emulator logged begins with prefix.
  bool Sent(const QString& prefix) {
    for (const QString& event : console->Events()) {
      if (event.startsWith(prefix))
        return true;
    }
    return false;
  }
  Seen seen;
};

TEST_F(LaunchWindowTest, EachDashboardLaunchesWithItsCommandAndSuccessCode) {
  // Each dashboard expects its own command word: LAUNCH, EXEC or EXECUTE. When a launch reply code
  // overrides the dashboard's own, the launch is reported as failed.
  struct Case {
    const char* dashboard;
    const char* launchReply;  // "" for the dashboard's own
    const char* command;
    bool launched;
  } cases[] = {
      {"avalaunch", "", "LAUNCH ", true},     {"unleashx", "", "EXEC ", true},
      {"evolutionx", "", "EXECUTE ", true},   {"evolutionx", "200", "EXECUTE ", false},
      {"avalaunch", "221", "LAUNCH ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dashboard) + " replying " + c.launchReply);
    QStringList args = {"--dashboard", c.dashboard};
    // An empty launchReply leaves the emulator on the dashboard's own reply.
    if (*c.launchReply)
      args << "--launch-reply" << c.launchReply;
    ProfileXml profile;  // Start points it at the console
    profile.shortcuts = {QStringLiteral("Demo=") + kDemo};
    Start(args, {profile});
    // Only the first case saves a picture.
    WatchLaunches(&c == &cases[0] ? QStringLiteral("launch") : QString());
    QMenu* menu = Main().Menus().mnuXboxShortcuts;
    ASSERT_EQ(menu->actions().size(), 1);
    // The shortcut's path travels in the menu action's data.
    EXPECT_EQ(menu->actions()[0]->data().toString(), kDemo);
    menu->actions()[0]->trigger();
    EXPECT_EQ(seen.launched, c.launched);
    // The emulator logs each command as "CMD " followed by the command word and the path.
    EXPECT_TRUE(Sent(QStringLiteral("CMD ") + QString::fromLatin1(c.command) + kDemo));
    EXPECT_EQ(seen.button, "Close");
    EXPECT_EQ(seen.problems, QStringList());
    EXPECT_TRUE(seen.wholeDetailShown) << seen.detail.toStdString();
    if (c.launched) {
      EXPECT_EQ(seen.task, "Launched Demo");
    } else {
      EXPECT_EQ(seen.task, "Launch Failed");
      // On failure, the detail names the reply code followed by " Launching".
      EXPECT_TRUE(seen.detail.contains(QString::fromLatin1(c.launchReply) + " Launching"));
    }
    // Each case tears down the program and the emulator so the next dashboard starts fresh.
    f.reset();
    console.reset();
  }
}

// A shortcut launched from the explorer's own Shortcut menu takes the
// console away from what the explorer shows: it closes once the console
// confirmed, and stays when the launch failed.
TEST_F(LaunchWindowTest, TheExplorerClosesAfterAShortcutItLaunched) {
  const struct {
    const char* launchReply;  // "" for the dashboard's own
    bool closes;
  } cases[] = {{"", true}, {"500", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closes ? "launched" : "refused");
    QStringList args = {"--dashboard", "avalaunch"};
    if (*c.launchReply)
      args << "--launch-reply" << c.launchReply;
    ProfileXml profile;
    profile.shortcuts = {QStringLiteral("Demo=") + kDemo};
    Start(args, {profile});
    bool explorerShown = false;
    bool closedByItself = false;
    // The explorer arrives here first. Its shortcut launch then opens the launch window from
    // inside this handler, so the launch branch returns before the explorer code runs.
    f->ui.onDialog = [&](QDialog& dialog) {
      if (auto* launch = qobject_cast<LaunchWindow*>(&dialog)) {
        launch->show();
        EXPECT_TRUE(WaitUntil([launch] { return launch->TaskDone(); }));
        seen.launched = launch->Launched();
        launch->hide();
        return int(QDialog::Rejected);
      }
      auto* explorer = qobject_cast<XboxExplorer*>(&dialog);
      if (explorer == nullptr)
        return int(QDialog::Rejected);
      explorerShown = true;
      explorer->show();
      // The Shortcut menu is used only after the explorer has finished loading and shows at least
      // one top-level item.
      EXPECT_TRUE(WaitUntil(
          [explorer] { return !explorer->Loading() && explorer->Tree().topLevelItemCount() > 0; }));
      // Triggering cmdShortcut is expected to produce mnuShortcuts, whose first entry is named
      // mnuShortcut(0). The menu is hidden before the entry fires, so no popup stays open.
      explorer->findChild<QAction*>(QStringLiteral("cmdShortcut"))->trigger();
      auto* menu = explorer->findChild<QMenu*>(QStringLiteral("mnuShortcuts"));
      QAction* entry = menu ? menu->findChild<QAction*>(QStringLiteral("mnuShortcut(0)")) : nullptr;
      EXPECT_NE(entry, nullptr);
      if (entry) {
        menu->hide();
        entry->trigger();
      }
      // It closes from the event loop, once the launch window has gone.
      if (c.closes)
        WaitUntil([explorer] { return !explorer->isVisible(); });
      else
        QTest::qWait(200);
      // This is recorded before any forced close, so it reflects only the explorer closing on its
      // own.
      closedByItself = !explorer->isVisible();
      // In the refused case the explorer is still open, so it is rejected here to let the handler
      // return.
      if (explorer->isVisible())
        explorer->reject();
      EXPECT_TRUE(WaitUntil([explorer] { return !explorer->isVisible(); }));
      return explorer->result();
    };
    // The whole explorer-and-launch sequence runs inside this trigger.
    Main().Menus().mnuXboxExplorer->trigger();
    EXPECT_TRUE(explorerShown);
    EXPECT_EQ(seen.launched, c.closes);
    EXPECT_EQ(closedByItself, c.closes);
    f.reset();
    console.reset();
  }
}

TEST_F(LaunchWindowTest, WhatCannotBeLaunchedIsRefusedBeforeTheCommand) {
  Start({"--dashboard", "avalaunch"}, {Reaching()});
  WatchLaunches();
  // An .exe path is refused before any connection is made: the task reads "Invalid XBE File" and
  // the emulator records no commands.
  EXPECT_FALSE(
      LaunchXbe(Services(), QStringLiteral("Tool"), QStringLiteral("E:\\Apps\\tool.exe"), &Main()));
  EXPECT_EQ(seen.task, "Invalid XBE File");
  EXPECT_EQ(seen.detail, "Unable to execute the current file.\n\nTool\n");
  EXPECT_TRUE(console->Commands().isEmpty())
      << "nothing was sent: " << console->Commands().join(',').toStdString();

  // For a missing file the folder is listed, but no launch command follows.
  EXPECT_FALSE(
      LaunchXbe(Services(), QString(), QStringLiteral("F:\\Games\\Demo\\missing.xbe"), &Main()));
  EXPECT_EQ(seen.task, "FTP File Not Found");
  EXPECT_TRUE(seen.detail.contains("F:\\Games\\Demo\\missing.xbe"));
  EXPECT_TRUE(Sent(QStringLiteral("CMD LIST")));
  EXPECT_FALSE(Sent(QStringLiteral("CMD LAUNCH")));
  EXPECT_FALSE(Sent(QStringLiteral("LAUNCH")));

  // The path differs from the listed file only in letter case, and the launch succeeds.
  EXPECT_TRUE(
      LaunchXbe(Services(), QString(), QStringLiteral("f:\\games\\demo\\DEFAULT.XBE"), &Main()))
      << "letter case aside, the XBE is listed";
}

TEST_F(LaunchWindowTest, AnUnknownDashboardIsNotSupported) {
  // An unknown dashboard gets "Unsupported Dashboard", with a bullet-point detail that must still
  // fit inside the window.
  Start({"--dashboard", "unknown"}, {Reaching()});
  WatchLaunches();
  EXPECT_FALSE(LaunchXbe(Services(), QString(), kDemo, &Main()));
  EXPECT_EQ(seen.task, "Unsupported Dashboard");
  EXPECT_TRUE(seen.detail.endsWith("\u2022 You are using a supported dashboard"));
  EXPECT_TRUE(seen.wholeDetailShown) << seen.detail.toStdString();
}

TEST_F(LaunchWindowTest, AWrongPasswordOrASilentConsoleLeaveTheProfileAlone) {
  // A wrong password makes the emulator reset the connection, and the stored password stays
  // "nope".
  ProfileXml wrong = Reaching();
  wrong.password = QStringLiteral("nope");
  Start({"--dashboard", "unleashx"}, {wrong});
  WatchLaunches(QStringLiteral("launch-error"));
  EXPECT_FALSE(LaunchXbe(Services(), QString(), kDemo, &Main()));
  EXPECT_EQ(seen.task, "FTP Connection Reset");
  EXPECT_TRUE(seen.detail.contains("Xbox Password is correct"));
  EXPECT_TRUE(seen.wholeDetailShown);
  EXPECT_EQ(Active().Password(), "nope");

  // Once the port is moved to one with no listener, shutdown is refused. ProfileXml's default
  // autoDetect is false, so neither the port nor the password is changed.
  Active().SetPort(testing::UnusedPort());
  const int port = Active().Port();
  Shutdown(Services(), &Main());
  EXPECT_EQ(seen.task, "FTP Connection Refused");
  EXPECT_TRUE(seen.wholeDetailShown);
  EXPECT_EQ(Active().Port(), port);
  EXPECT_EQ(Active().Password(), "nope");
}

TEST_F(LaunchWindowTest, ShutdownGoesToAvalaunchAndUnleashXOnly) {
  // Each dashboard runs in a fresh program. Only evolutionx gets no SHUTDOWN command and is
  // reported as unsupported.
  for (const char* dashboard : {"avalaunch", "unleashx", "evolutionx"}) {
    SCOPED_TRACE(dashboard);
    Start({"--dashboard", dashboard}, {Reaching()});
    const QString name = QString::fromLatin1(dashboard);
    WatchLaunches(name == "unleashx"     ? QStringLiteral("shutdown")
                  : name == "evolutionx" ? QStringLiteral("shutdown-unsupported")
                                         : QString());
    Main().Menus().mnuXboxShutdown->trigger();
    const bool supported = QString::fromLatin1(dashboard) != "evolutionx";
    EXPECT_EQ(Sent(QStringLiteral("SHUTDOWN")), supported);
    EXPECT_EQ(seen.task, supported ? "Shutdown Xbox" : "Unsupported Dashboard");
    EXPECT_EQ(seen.problems, QStringList());
    EXPECT_TRUE(seen.wholeDetailShown) << seen.detail.toStdString();
    f.reset();
    console.reset();
  }
}

TEST_F(LaunchWindowTest, ShortcutsAreCreatedWithSafeNamesAndEditedInPlace) {
  // Empty args start no emulator, so console stays null and these checks read only the profile and
  // the windows.
  Start({}, {Reaching()});
  ASSERT_EQ(Active().ShortcutCount(), 0);
  {
    LaunchWindow window(Services(), &Main());
    // The safe form drops the quotes and the & but keeps the spaces around them, so two spaces
    // remain.
    window.CreateShortcut(QStringLiteral("Demo \"&\" Game"), kDemo);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Xbox Shortcuts");
    auto* name = Child<QLineEdit>(window, "txtTitle");
    EXPECT_EQ(name->text(), "Demo  Game");
    // With the name cleared, OK gives result 0 and saves nothing, and the window stays open for
    // the typing below.
    name->clear();
    Child<QPushButton>(window, "cmdOK")->click();
    EXPECT_EQ(window.result(), 0) << "an empty name saves nothing";
    EXPECT_EQ(Active().ShortcutCount(), 0);
    // Typing goes through the field's filtering: the & never appears, which leaves the two spaces
    // around it.
    QTest::keyClicks(name, QStringLiteral("Demo & Co"));
    EXPECT_EQ(name->text(), "Demo  Co");
    EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList());
    testing::Shoot(window, QStringLiteral("create-shortcut"));
    Child<QPushButton>(window, "cmdOK")->click();
  }
  // Dash and Tool are saved through SaveShortcuts without showing a window. Together with "Demo
  // Co" that makes three shortcuts, and the Xbox menu follows with three actions.
  for (const char* name : {"Dash", "Tool"}) {
    LaunchWindow window(Services(), &Main());
    window.CreateShortcut(QString::fromLatin1(name),
                          QStringLiteral("E:\\Apps\\") + QString::fromLatin1(name) + ".xbe");
    window.SaveShortcuts();
  }
  ASSERT_EQ(Active().ShortcutCount(), 3);
  EXPECT_EQ(Main().Menus().mnuXboxShortcuts->actions().size(), 3) << "the menu follows";

  {
    LaunchWindow window(Services(), &Main());
    window.EditShortcut();
    window.show();
    auto* list = Child<QTreeWidget>(window, "lvwFiles");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList());
    testing::Shoot(window, QStringLiteral("edit-shortcuts"));
    list->topLevelItem(0)->setText(0, QStringLiteral("Demo \"Game\""));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Demo Game") << "kept to its safe form";
    // Row 1 was Dash. Emptied, it is dropped when OK is pressed.
    list->topLevelItem(1)->setText(0, QString());            // emptied: dropped on OK
    // Tool moves from the bottom to the top, so the rows now read Tool, Demo Game and the emptied
    // row.
    list->insertTopLevelItem(0, list->takeTopLevelItem(2));  // Tool first
    // Row 1, now Demo Game, is selected and removed by cmdRemove.
    list->setCurrentItem(list->topLevelItem(1));
    list->topLevelItem(1)->setSelected(true);
    Child<QPushButton>(window, "cmdRemove")->click();  // Demo Game goes
    // Again is appended. OK then keeps Tool and Again, and the emptied Dash row drops out.
    list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Again"), kDemo}));
    Child<QPushButton>(window, "cmdOK")->click();
  }
  ASSERT_EQ(Active().ShortcutCount(), 2);
  EXPECT_EQ(Active().ShortcutName(1), "Tool");
  EXPECT_EQ(Active().ShortcutName(2), "Again");
  const std::string saved = SavedConfiguration();
  EXPECT_NE(saved.find("<shortcut name=\"Tool\">E:\\Apps\\Tool.xbe</shortcut>"), std::string::npos);
  // Dash is absent from the whole saved text, not only from the shortcut list.
  EXPECT_EQ(saved.find("Dash"), std::string::npos);
}

TEST_F(LaunchWindowTest, EditingWithoutShortcutsSaysHowToMakeThem) {
  Start({}, {Reaching()});
  LaunchWindow window(Services(), &Main());
  // With no shortcuts, edit mode shows guidance labels, and the Xbox Shortcuts menu holds one
  // disabled "None Defined" entry.
  window.EditShortcut();
  window.show();
  EXPECT_EQ(Child<QLabel>(window, "lblNote")->text(), "You have no shortcuts to edit.");
  EXPECT_EQ(Child<QLabel>(window, "lblHint")->text(),
            "To create new shortcuts, use the Xbox Explorer.");
  EXPECT_EQ(Main().Menus().mnuXboxShortcuts->actions()[0]->text(), "None Defined");
  EXPECT_FALSE(Main().Menus().mnuXboxShortcuts->actions()[0]->isEnabled());
  EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList());
}

// The README demo: the emulated console with the drives and the profile
// make_console_drives.py gives it is the active connection, it is found by
// discovery, and its shortcut launches from the Xbox menu.
TEST_F(LaunchWindowTest, TheDemoConsoleIsListedFoundAndLaunched) {
  const auto drives = dir / "demo";
  std::filesystem::create_directories(drives);
  // The emulator here takes no arguments and starts on an empty drives folder, which the script
  // below fills.
  console = std::make_unique<testing::ConsoleEmulator>(drives);
  ASSERT_TRUE(console->Running()) << console->Failure().toStdString();
  const auto config = dir / "TolvarGUI.xml";
  // The shipped configuration is copied, so the script edits the copy and not the source.
  std::filesystem::copy_file(TOLVAR_SOURCE_DIR "/gui/core/TolvarGUI.xml", config);
  // The script is given the emulator's FTP and discovery ports, builds the drives and the game
  // folder, and writes the profile into the copied configuration. A non-zero status stops the test
  // and shows its error output.
  const auto made = testing::RunProgram(
      "/usr/bin/python3",
      {TOLVAR_SOURCE_DIR "/tools/console_emulator/make_console_drives.py", drives.string(),
       "--make-game-folder", TOLVAR_BIN_DIR "/make_game_folder", "--config", config.string(),
       "--port", std::to_string(console->FtpPort()), "--discovery-port",
       std::to_string(console->UdpPort())});
  ASSERT_EQ(made.status, 0) << made.err;
  // The program starts on the text of the edited configuration.
  f = std::make_unique<testing::ProgramFixture>(testing::ReadAll(config));
  ASSERT_EQ(f->Start(), StartupOutcome::kRunning);

  {
    ConnectionPicker picker(Services(), &Main());
    // The script's configuration holds exactly one profile, and that profile is selected.
    EXPECT_EQ(picker.Names(), QStringList{"Emulated Xbox"});
    EXPECT_EQ(picker.SelectedName(), "Emulated Xbox");
  }
  {
    DetectWindow detect(f->Context(), &Main());
    auto* list = Child<QTreeWidget>(detect, "lvwDetect");
    // Discovery must list the single console, answering with the nickname "Xbox" and the
    // emulator's FTP port.
    ASSERT_TRUE(WaitUntil([list] { return list->topLevelItemCount() == 1; }));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Xbox");
    EXPECT_EQ(list->topLevelItem(0)->text(2), QString::number(console->FtpPort()));
  }
  QMenu* shortcuts = Main().Menus().mnuXboxShortcuts;
  EXPECT_TRUE(shortcuts->menuAction()->isEnabled());
  ASSERT_EQ(shortcuts->actions().size(), 1);
  EXPECT_EQ(shortcuts->actions()[0]->text(), "Tolvar Demo");
  QMenu* xbox = Main().Menus().mnuXbox;
  // The menus are opened only to take their pictures, and are hidden before the shortcut is
  // triggered.
  xbox->popup(Main().geometry().topLeft());
  testing::Shoot(*xbox, QStringLiteral("xbox-menu"));
  shortcuts->popup(xbox->geometry().topRight());
  testing::Shoot(*shortcuts, QStringLiteral("xbox-shortcuts"));
  shortcuts->hide();
  xbox->hide();
  WatchLaunches();
  // The shortcut's launch must reach the emulator as a LAUNCH of the demo's default.xbe.
  shortcuts->actions()[0]->trigger();
  EXPECT_TRUE(seen.launched) << seen.task.toStdString() << " " << seen.detail.toStdString();
  EXPECT_TRUE(Sent(QStringLiteral("LAUNCH F:\\Games\\Demo\\default.xbe")));
}

}  // namespace
}  // namespace tolvar
