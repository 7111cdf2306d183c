// SPDX-License-Identifier: MIT
// Discovery against the emulated console: the detect list (duplicates, the
// masked password, answers of the wrong shape), a new profile from a found
// console, and the connection update by nickname that a failed log-in runs.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "gui/console/ConnectionPicker.h"
#include "gui/console/ConnectionWindow.h"
#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/console/DetectWindow.h"
#include "gui/console/LaunchWindow.h"
#include "gui/console/UpdateWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "tests/gui/console/ConsoleTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

using testing::Child;
using testing::ProfileXml;
using testing::WaitUntil;

class DiscoveryWindowTest : public testing::ConsoleFixture {
 protected:
  // True once the emulator has logged any event starting with "UDP ping", which shows that
  // discovery's request reached it.
  bool PingArrived() {
    for (const QString& event : console->Events()) {
      if (event.startsWith(QStringLiteral("UDP ping")))
        return true;
    }
    return false;
  }
};

TEST_F(DiscoveryWindowTest, EveryAnswerIsListedWithItsPasswordMasked) {
  // With --udp-repeat 2 the console answers twice. The & in the nickname tests the conversion to a
  // safe profile name later on.
  Start({"--nickname", "Den & Xbox", "--password", "s3cret", "--udp-repeat", "2"});
  ConnectionPicker picker(Services(), &Main());
  QStringList windows;
  // Every modal dialog the picker opens comes through this handler. Its object name is recorded so
  // the test can check the order, and the handler returns the dialog's result the way exec would.
  f->ui.onDialog = [&](QDialog& dialog) {
    windows << dialog.objectName();
    dialog.show();
    if (auto* detect = qobject_cast<DetectWindow*>(&dialog)) {
      auto* list = Child<QTreeWidget>(*detect, "lvwDetect");
      // This waits until both answers from the console are listed.
      EXPECT_TRUE(WaitUntil([list] { return list->topLevelItemCount() == 2; }))
          << "a console heard twice is listed twice";
      EXPECT_FALSE(Child<QPushButton>(*detect, "cmdRefresh")->isEnabled());
      QTreeWidgetItem* row = list->topLevelItem(0);
      EXPECT_EQ(row->text(0), "Den & Xbox");
      EXPECT_EQ(row->text(1), "127.0.0.1");
      EXPECT_EQ(row->text(2), QString::number(console->FtpPort()));
      EXPECT_EQ(row->text(3), "xbox");
      EXPECT_EQ(row->text(4), DetectWindow::MaskedPassword());
      // Every accessible node of the detect window is checked, its name, value and text alike, so
      // the password cannot leak through any of them.
      for (const testing::AccessibleNode& node : testing::ReadAccessibleTree(detect)) {
        EXPECT_FALSE(node.name.contains("s3cret") || node.value.contains("s3cret") ||
                     node.text.contains("s3cret"))
            << "the password is not read out: " << node.objectName.toStdString();
      }
      EXPECT_EQ(testing::AccessibilityProblems(detect), QStringList());
      auto* ok = Child<QPushButton>(*detect, "cmdOK");
      EXPECT_FALSE(ok->isEnabled());
      list->setCurrentItem(row);
      EXPECT_TRUE(ok->isEnabled());
      testing::Shoot(*detect, QStringLiteral("detect"));
      // The click lands 10 px in from the left and 5 px above the bottom edge of the viewport,
      // below the two listed rows.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        QPoint(10, list->viewport()->height() - 5));
      EXPECT_FALSE(ok->isEnabled()) << "a click on empty space clears the choice";
      list->setCurrentItem(row);
      // Confirming the chosen row leads on to the connection window, which the next branch
      // handles.
      ok->click();
    } else if (auto* window = qobject_cast<ConnectionWindow*>(&dialog)) {
      // The safe form removes only the &, so the two spaces around it remain.
      EXPECT_EQ(Child<QLineEdit>(*window, "txtConnection")->text(), "Den  Xbox")
          << "kept to a profile name's safe form";
      EXPECT_EQ(Child<QLineEdit>(*window, "txtIPAddress")->text(), "127.0.0.1");
      EXPECT_EQ(Child<QLineEdit>(*window, "txtPort")->text(), QString::number(console->FtpPort()));
      EXPECT_EQ(Child<QLineEdit>(*window, "txtPassword")->text(), "s3cret");
      Child<QPushButton>(*window, "cmdOK")->click();
    }
    dialog.hide();
    return dialog.result();
  };
  // Triggering the detect action runs both dialogs through onDialog before trigger returns, so the
  // checks after it see the finished profile.
  Child<QMenu>(picker, "mnuAdd")->findChild<QAction*>("mnuAddDetect")->trigger();
  EXPECT_EQ(windows, (QStringList{"frmAutoDetect", "frmConnection"}));
  EXPECT_EQ(Active().Connection(), "Den  Xbox");
  EXPECT_EQ(Active().Nickname(), "Den & Xbox") << "the nickname is the console's own";
  EXPECT_EQ(Active().Port(), console->FtpPort());
  EXPECT_EQ(Active().Password(), "s3cret");
}

TEST_F(DiscoveryWindowTest, AnswersWithFourOrSixFieldsAreIgnored) {
  // One answer has four ';'-separated fields and the other has six. For each, the detect list must
  // stay empty.
  for (const char* answer : {"Den;xbox;xbox;21", "Den;xbox;xbox;21;0;extra"}) {
    SCOPED_TRACE(answer);
    Start({"--udp-answer", answer});
    {
      // The inner scope destroys the detect window before the program and the emulator are reset.
      DetectWindow detect(f->Context(), &Main());
      ASSERT_TRUE(WaitUntil([this] { return PingArrived(); }));
      // Waiting for the ping alone is not enough, because the answer still has to travel back and
      // be dropped.
      QTest::qWait(300);  // time for the answer to come back and be dropped
      EXPECT_EQ(Child<QTreeWidget>(detect, "lvwDetect")->topLevelItemCount(), 0);
    }
    // Both the program and the emulator are reset, so the next answer starts from a fresh Start.
    f.reset();
    console.reset();
  }
}

// A profile that lost its console: the port is wrong, the nickname known.
ProfileXml Lost(const char* nickname) {
  ProfileXml profile;
  // No server listens on an unused port, so logging in fails. autoDetect lets that failure trigger
  // the update by nickname.
  profile.port = testing::UnusedPort();
  profile.nickname = QString::fromLatin1(nickname);
  profile.autoDetect = true;
  profile.shortcuts = {QStringLiteral("Demo=F:\\Games\\Demo\\default.xbe")};
  return profile;
}

TEST_F(DiscoveryWindowTest, AFailedLogInFindsTheConsoleByNicknameIgnoringCase) {
  // The console's nickname and the profile's nickname differ only in letter case.
  Start({"--nickname", "DEN xbox", "--password", "new"}, {Lost("den Xbox")});
  QStringList tasks;
  f->ui.onDialog = [&](QDialog& dialog) {
    dialog.show();
    if (auto* update = qobject_cast<UpdateWindow*>(&dialog)) {
      EXPECT_EQ(update->TaskLine(), "Updating Connection...");
      EXPECT_EQ(testing::AccessibilityProblems(update), QStringList());
      // This waits until the update window has set a result or closed itself.
      EXPECT_TRUE(WaitUntil([update] { return update->result() != 0 || !update->isVisible(); }));
      tasks << update->TaskLine();
      testing::Shoot(*update, QStringLiteral("update"));
    } else if (auto* launch = qobject_cast<LaunchWindow*>(&dialog)) {
      EXPECT_TRUE(WaitUntil([launch] { return launch->TaskDone(); }));
      tasks << launch->TaskLine();
    }
    dialog.hide();
    return dialog.result();
  };
  // The first shortcut launches Demo. The failed log-in runs the update window first and the
  // launch window after it, which is the order tasks must show.
  Main().Menus().mnuXboxShortcuts->actions()[0]->trigger();
  EXPECT_EQ(tasks, (QStringList{"Connection Updated", "Launched Demo"}));
  EXPECT_EQ(Active().Port(), console->FtpPort());
  EXPECT_EQ(Active().Password(), "new");
  EXPECT_TRUE(console->Events().contains("LAUNCH F:\\Games\\Demo\\default.xbe"));
  // SavedConfiguration closes the program and returns the configuration text it wrote.
  const std::string saved = SavedConfiguration();
  EXPECT_NE(saved.find("<port>" + std::to_string(console->FtpPort()) + "</port>"),
            std::string::npos)
      << "the update is saved";
}

TEST_F(DiscoveryWindowTest, WithoutAnAnswerTheUpdateFailsAndTheProfileStays) {
  const ProfileXml lost = Lost("Den");
  // The console answers as "Hall", which does not match the lost profile's "Den".
  Start({"--nickname", "Hall"}, {lost});
  QStringList tasks;
  QString detail;
  f->ui.onDialog = [&](QDialog& dialog) {
    dialog.show();
    if (auto* update = qobject_cast<UpdateWindow*>(&dialog)) {
      EXPECT_TRUE(WaitUntil([update] { return update->result() != 0 || !update->isVisible(); }));
      tasks << update->TaskLine();
    } else if (auto* launch = qobject_cast<LaunchWindow*>(&dialog)) {
      EXPECT_TRUE(WaitUntil([launch] { return launch->TaskDone(); }));
      tasks << launch->TaskLine();
      detail = launch->DetailText();
    }
    dialog.hide();
    return dialog.result();
  };
  // LaunchXbe is called directly here and returns false. The update fails first, and then the
  // launch's FTP connection is refused.
  EXPECT_FALSE(LaunchXbe(Services(), QStringLiteral("Demo"),
                         QStringLiteral("F:\\Games\\Demo\\default.xbe"), &Main()));
  EXPECT_EQ(tasks, (QStringList{"Update Failed", "FTP Connection Refused"}));
  EXPECT_TRUE(detail.contains("Xbox Port is correct"));
  EXPECT_EQ(Active().Port(), lost.port) << "nothing answered: the profile is unchanged";
}

}  // namespace
}  // namespace tolvar
