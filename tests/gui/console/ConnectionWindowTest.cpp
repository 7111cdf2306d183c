// SPDX-License-Identifier: MIT
// The profile window and the connection picker inside the program: the
// fields and their limits, the enabling rules, replacing and renaming,
// deleting without asking, and the active connection with the Xbox menus
// following the selection.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "gui/console/ConnectionPicker.h"
#include "gui/console/ConnectionWindow.h"
#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/core/Settings.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "tests/gui/console/ConsoleTestSupport.h"
#include "tests/gui/support/AccessibilityReading.h"

namespace tolvar {
namespace {

using testing::Child;
using testing::ProfileXml;

ProfileXml Named(const char* name, const char* address) {
  ProfileXml profile;
  profile.name = QString::fromLatin1(name);
  profile.address = QString::fromLatin1(address);
  return profile;
}

// Adds dialog driving and user-like typing to ConsoleFixture's program start.
class ConnectionWindowTest : public testing::ConsoleFixture {
 protected:
  // Runs `drive` on each profile window the program opens and gives its
  // result; any other window is rejected.
  void OnConnectionWindow(const std::function<int(ConnectionWindow&)>& drive) {
    // Each call replaces the previous handler, so it sets the driver for the windows opened after
    // it; showing the window first lets key clicks and screenshots reach it.
    f->ui.onDialog = [drive](QDialog& dialog) {
      auto* window = qobject_cast<ConnectionWindow*>(&dialog);
      // Any other dialog is answered Rejected without being shown or driven.
      if (window == nullptr)
        return int(QDialog::Rejected);
      window->show();
      const int result = drive(*window);
      window->hide();
      return result;
    };
  }
  // Clears the box and types key by key, so character filtering, length limits and the OK button's
  // enabling react as they would for a user; setText bypasses this where the tests don't need it.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
};

TEST_F(ConnectionWindowTest, ANewProfileShowsTheDefaultsAndSavesOnlyWhenComplete) {
  Start({}, {Named("Hall", "10.0.0.9")});
  // The picker is held through unique_ptr so it can be destroyed at a chosen point, before the
  // saved configuration is read.
  auto owned = std::make_unique<ConnectionPicker>(Services(), &Main());
  ConnectionPicker& picker = *owned;
  bool driven = false;
  OnConnectionWindow([&](ConnectionWindow& w) {
    driven = true;
    EXPECT_EQ(w.windowTitle(), "Add Xbox Connection");
    auto* name = Child<QLineEdit>(w, "txtConnection");
    auto* address = Child<QLineEdit>(w, "txtIPAddress");
    auto* port = Child<QLineEdit>(w, "txtPort");
    auto* password = Child<QLineEdit>(w, "txtPassword");
    auto* ok = Child<QPushButton>(w, "cmdOK");
    // A new profile opens with the port, user ID and password already filled from defaults.
    EXPECT_EQ(port->text(), "21");
    EXPECT_EQ(Child<QLineEdit>(w, "txtUserID")->text(), "xbox");
    EXPECT_EQ(password->text(), "qokv") << "the default password from the settings";
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(name->maxLength(), 32);
    EXPECT_EQ(address->maxLength(), 128);
    EXPECT_EQ(port->maxLength(), 5);
    EXPECT_EQ(Child<QLineEdit>(w, "txtNickname")->maxLength(), 32);
    // OK stays disabled until both a name and an address are present.
    EXPECT_FALSE(ok->isEnabled());

    Type(name, QStringLiteral("Den \"&Xbox"));
    EXPECT_EQ(name->text(), "Den Xbox") << "'&' and '\"' are ignored";
    EXPECT_FALSE(ok->isEnabled()) << "no address yet";
    Type(address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(ok->isEnabled());
    // 0 is below the port range and 65536 and 99999 are above 65535; all fit the five-character
    // limit, so each is refused by its value and OK stays disabled.
    for (const char* typed : {"0", "65536", "99999"}) {
      Type(port, QString::fromLatin1(typed));
      EXPECT_FALSE(ok->isEnabled()) << typed;
    }
    // Of '2x1' only the digits are kept, giving '21', a valid port again.
    Type(port, QStringLiteral("2x1"));
    EXPECT_EQ(port->text(), "21") << "digits only";
    EXPECT_TRUE(ok->isEnabled());
    // The Xbox explorer picks console folders: adding is open.
    EXPECT_TRUE(Child<QPushButton>(w, "cmdAddFolder(0)")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(w, "cmdAddFolder(1)")->isEnabled());

    auto* tabs = Child<QTabWidget>(w, "tabFolders");
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Game Folders");
    EXPECT_EQ(tabs->tabText(1), "Layout Folder");
    EXPECT_EQ(tabs->tabText(2), "Options");
    // The nickname field in the Options tab is enabled only while the auto-detect box is checked.
    tabs->setCurrentIndex(2);
    auto* autoDetect = Child<QCheckBox>(w, "chkAutoDetectOnFail");
    auto* nickname = Child<QLineEdit>(w, "txtNickname");
    EXPECT_FALSE(nickname->isEnabled());
    autoDetect->click();
    EXPECT_TRUE(nickname->isEnabled());
    Type(nickname, QStringLiteral("Den"));
    Child<QCheckBox>(w, "chkVerifyMD5")->click();
    // The window must pass the accessibility check, and both tabs are captured before saving.
    EXPECT_EQ(testing::AccessibilityProblems(&w), QStringList());
    testing::Shoot(w, QStringLiteral("connection-options"));
    tabs->setCurrentIndex(0);
    testing::Shoot(w, QStringLiteral("connection"));
    ok->click();
    EXPECT_TRUE(w.Saved());
    return int(w.result());
  });
  // The driver above runs inside this trigger; driven shows that the Add menu actually opened the
  // window.
  Child<QMenu>(picker, "mnuAdd")->findChild<QAction*>("mnuAddNew")->trigger();
  ASSERT_TRUE(driven);
  // The new profile is listed after the stored one and becomes the selection.
  EXPECT_EQ(picker.Names(), (QStringList{"Hall", "Den Xbox"}));
  EXPECT_EQ(picker.SelectedName(), "Den Xbox");
  EXPECT_EQ(Active().Connection(), "Den Xbox") << "the saved profile becomes the active one";
  EXPECT_EQ(Active().IPAddress(), "127.0.0.1");
  EXPECT_EQ(Active().Password(), "qokv");
  EXPECT_TRUE(Active().AutoDetectOnFail());
  EXPECT_TRUE(Active().VerifyMD5());
  EXPECT_EQ(testing::AccessibilityProblems(&picker), QStringList());
  picker.show();
  testing::Shoot(picker, QStringLiteral("picker"));
  // The picker is destroyed before the configuration is read. The saved text must hold the active
  // name, the default password and the auto-detect setting with its nickname.
  owned.reset();
  const std::string saved = SavedConfiguration();
  EXPECT_NE(saved.find("<activeconnection name=\"Den Xbox\"/>"), std::string::npos);
  EXPECT_NE(saved.find("<password>qokv</password>"), std::string::npos) << "defaults written out";
  EXPECT_NE(saved.find("<autodetectonfail enabled=\"1\" nickname=\"Den\"/>"), std::string::npos);
}

TEST_F(ConnectionWindowTest, ANameInUseIsReplacedOnlyWhenTheUserAgrees) {
  Start({}, {Named("Hall", "10.0.0.9"), Named("Den", "10.0.0.7")});
  ConnectionPicker picker(Services(), &Main());
  int windows = 0;
  OnConnectionWindow([&](ConnectionWindow& w) {
    ++windows;
    // 'den' differs from the stored 'Den' only in letter case, yet it counts as in use and
    // triggers the replace question.
    Child<QLineEdit>(w, "txtConnection")->setText(QStringLiteral("den"));
    Child<QLineEdit>(w, "txtIPAddress")->setText(QStringLiteral("10.0.0.8"));
    // The answer is queued before the click because the question is asked during it.
    f->ui.answers.push_back(MsgResult::kNo);
    Child<QPushButton>(w, "cmdOK")->click();
    EXPECT_FALSE(w.Saved()) << "No keeps the window open";
    EXPECT_EQ(f->ui.messages.back().title, "Save Connection As");
    EXPECT_EQ(f->ui.messages.back().text,
              "Connection 'den' already exists.\r\nDo you want to replace it?");
    // The second try, answered Yes, saves over the stored profile, so one window asks twice in
    // all.
    Child<QLineEdit>(w, "txtConnection")->setText(QStringLiteral("Den"));
    f->ui.answers.push_back(MsgResult::kYes);
    Child<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.Saved());
    return int(w.result());
  });
  Child<QMenu>(picker, "mnuAdd")->findChild<QAction*>("mnuAddNew")->trigger();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(f->ui.messages.size(), 2u);
  EXPECT_EQ(picker.Names(), (QStringList{"Hall", "Den"})) << "replaced, not added";
  EXPECT_EQ(Active().IPAddress(), "10.0.0.8");
}

// A name that differs from a stored one in letter case alone is that
// profile: replacing it leaves one profile, listed and active, and editing
// then shows and keeps the same one.
TEST_F(ConnectionWindowTest, ANameInAnotherLetterCaseReplacesThatProfile) {
  Start({}, {Named("Hall", "10.0.0.9"), Named("Ava Stall", "10.0.0.7")});
  auto owned = std::make_unique<ConnectionPicker>(Services(), &Main());
  ConnectionPicker& picker = *owned;
  OnConnectionWindow([&](ConnectionWindow& w) {
    // Replacing with 'ava stall' keeps the spelling just typed as the profile's name.
    Child<QLineEdit>(w, "txtConnection")->setText(QStringLiteral("ava stall"));
    Child<QLineEdit>(w, "txtIPAddress")->setText(QStringLiteral("10.0.0.8"));
    f->ui.answers.push_back(MsgResult::kYes);
    Child<QPushButton>(w, "cmdOK")->click();
    return int(w.result());
  });
  Child<QMenu>(picker, "mnuAdd")->findChild<QAction*>("mnuAddNew")->trigger();
  ASSERT_EQ(f->ui.messages.size(), 1u);
  EXPECT_EQ(f->ui.messages[0].title, "Save Connection As");
  EXPECT_EQ(picker.Names(), (QStringList{"Hall", "ava stall"}));
  EXPECT_EQ(picker.SelectedName(), "ava stall");
  EXPECT_EQ(Active().Connection(), "ava stall");
  EXPECT_EQ(Active().IPAddress(), "10.0.0.8");

  QString shownAddress;
  OnConnectionWindow([&](ConnectionWindow& w) {
    shownAddress = Child<QLineEdit>(w, "txtIPAddress")->text();
    Child<QLineEdit>(w, "txtConnection")->setText(QStringLiteral("Ava Stall"));
    Child<QLineEdit>(w, "txtIPAddress")->setText(QStringLiteral("10.0.0.6"));
    Child<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.Saved());
    return int(w.result());
  });
  // Edit opens the selected profile, which after the replace is the one just saved.
  Child<QMenu>(picker, "mnuEdit")->findChild<QAction*>("mnuEditConnection")->trigger();
  EXPECT_EQ(shownAddress, "10.0.0.8") << "the profile just saved, not the replaced one";
  EXPECT_EQ(f->ui.messages.size(), 1u) << "its own name in another case asks nothing";
  EXPECT_EQ(picker.Names(), (QStringList{"Hall", "Ava Stall"}));
  EXPECT_EQ(Active().Connection(), "Ava Stall");
  EXPECT_EQ(Active().IPAddress(), "10.0.0.6");
  owned.reset();
  const std::string saved = SavedConfiguration();
  // Neither the replaced profile's address nor the address from the first save may remain in the
  // saved text.
  EXPECT_EQ(saved.find("10.0.0.7"), std::string::npos) << "the replaced profile is gone";
  EXPECT_EQ(saved.find("10.0.0.8"), std::string::npos);
}

TEST_F(ConnectionWindowTest, EditingRenamesTheActiveProfileAndCancelChangesNothing) {
  ProfileXml hall = Named("Hall", "10.0.0.9");
  // A shortcut on Hall shows whether a rename carries the profile's other data along.
  hall.shortcuts = {QStringLiteral("Dash=C:\\evoxdash.xbe")};
  Start({}, {hall, Named("Den", "10.0.0.7")});
  ConnectionPicker picker(Services(), &Main());
  OnConnectionWindow([&](ConnectionWindow& w) {
    EXPECT_EQ(w.windowTitle(), "Edit Xbox Connection");
    Child<QLineEdit>(w, "txtIPAddress")->setText(QStringLiteral("10.9.9.9"));
    Child<QPushButton>(w, "cmdCancel")->click();
    return int(w.result());
  });
  Child<QMenu>(picker, "mnuEdit")->findChild<QAction*>("mnuEditConnection")->trigger();
  EXPECT_EQ(Active().IPAddress(), "10.0.0.9") << "Cancel keeps the profile";

  OnConnectionWindow([&](ConnectionWindow& w) {
    // Renaming to a name no other profile uses must save without any question.
    Child<QLineEdit>(w, "txtConnection")->setText(QStringLiteral("Hallway"));
    Child<QPushButton>(w, "cmdOK")->click();
    return int(w.result());
  });
  Child<QMenu>(picker, "mnuEdit")->findChild<QAction*>("mnuEditConnection")->trigger();
  EXPECT_TRUE(f->ui.messages.empty()) << "renaming to a free name asks nothing";
  // After the rename, Hallway is listed after Den and stays selected.
  EXPECT_EQ(picker.Names(), (QStringList{"Den", "Hallway"}));
  EXPECT_EQ(picker.SelectedName(), "Hallway");
  EXPECT_EQ(Active().ShortcutCount(), 1) << "shortcuts move with the profile";
  // The Xbox menus follow the active connection.
  QMenu* shortcuts = Main().Menus().mnuXboxShortcuts;
  EXPECT_TRUE(shortcuts->menuAction()->isEnabled());
  ASSERT_EQ(shortcuts->actions().size(), 1);
  // The menu shows the stored shortcut by the part before '=', 'Dash'.
  EXPECT_EQ(shortcuts->actions()[0]->text(), "Dash");
}

TEST_F(ConnectionWindowTest, FoldersArePickedThroughTheSeamAndSavedDefaultFirst) {
  Start({}, {Named("Den", "10.0.0.7")});
  // The seam consumes these answers in order: three go to the game-folder button and two to the
  // layout-folder button.
  QStringList picks = {QStringLiteral("E:\\Apps"), QStringLiteral("F:\\Games"),
                       QStringLiteral("G:\\More"), QStringLiteral("E:\\Layouts"),
                       QStringLiteral("E:\\Dumps")};
  QString pickedOn;
  // The seam receives a profile built from what the window holds, so the port typed before the
  // click shows up in pickedOn.
  Services().pickConsoleFolder = [&](const ConnectionProfile& profile, QWidget*) {
    pickedOn = profile.IPAddress() + QLatin1Char(':') + QString::number(profile.Port());
    return picks.takeFirst();
  };
  ConnectionPicker picker(Services(), &Main());
  OnConnectionWindow([&](ConnectionWindow& w) {
    auto* add = Child<QPushButton>(w, "cmdAddFolder(0)");
    auto* list = Child<QListWidget>(w, "lvwGameFolders");
    Child<QLineEdit>(w, "txtPort")->setText(QStringLiteral("2121"));
    EXPECT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(pickedOn, "10.0.0.7:2121") << "the explorer reaches what the window holds";
    add->click();  // F:\Games is listed already
    add->click();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "F:\\Games");
    EXPECT_EQ(list->item(0)->data(Qt::AccessibleTextRole).toString(), "F:\\Games (default)");
    list->setCurrentRow(0);
    EXPECT_FALSE(Child<QPushButton>(w, "cmdDefault")->isEnabled()) << "already the default";
    EXPECT_TRUE(Child<QPushButton>(w, "cmdRemoveFolder")->isEnabled());
    list->setCurrentRow(2);
    Child<QPushButton>(w, "cmdDefault")->click();
    // Row 2 chosen as default is kept as index 2 in the form. On save the default is written
    // first, so G:\More becomes GameFolder(1).
    EXPECT_EQ(w.Form().defaultFolder, 2);
    Child<QPushButton>(w, "cmdAddFolder(1)")->click();
    Child<QPushButton>(w, "cmdAddFolder(1)")->click();
    // A second layout pick replaces the first, leaving only E:\Dumps.
    EXPECT_EQ(Child<QListWidget>(w, "lvwLayoutFolder")->count(), 1) << "replaced";
    Child<QPushButton>(w, "cmdOK")->click();
    return int(w.result());
  });
  Child<QMenu>(picker, "mnuEdit")->findChild<QAction*>("mnuEditConnection")->trigger();
  ASSERT_EQ(Active().GameFolderCount(), 3);
  EXPECT_EQ(Active().GameFolder(1), "G:\\More");
  EXPECT_EQ(Active().GameFolder(2), "F:\\Games");
  EXPECT_EQ(Active().GameFolder(3), "E:\\Apps");
  EXPECT_EQ(Active().LayoutFolder(), "E:\\Dumps");
  EXPECT_EQ(Active().Port(), 2121);
}

TEST_F(ConnectionWindowTest, DeleteRemovesAtOnceAndTheFirstProfileBecomesActive) {
  Start({}, {Named("Den", "10.0.0.7"), Named("Hall", "10.0.0.9")});
  ConnectionPicker picker(Services(), &Main());
  EXPECT_EQ(picker.SelectedName(), "Den");
  auto* combo = Child<QComboBox>(picker, "cmbXbox");
  // Setting the index alone is not a user choice, so activated is emitted as a click on an item
  // would emit it.
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(Active().Connection(), "Hall");
  // The choice is written to the settings at once, under /ftp/activeconnection.
  EXPECT_EQ(f->Context().settings->ReadAttribute(QStringLiteral("/ftp/activeconnection"),
                                                 QStringLiteral("name"), QString()),
            "Hall");
  auto* remove = Child<QToolButton>(picker, "cmdDelete");
  QTest::mouseClick(remove, Qt::RightButton);
  EXPECT_EQ(picker.Names().size(), 2) << "the right button does not delete";
  // Deleting the active Hall makes the remaining first profile, Den, active without asking, and
  // its address keeps the Xbox menus enabled.
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_TRUE(f->ui.messages.empty()) << "deleted without asking";
  EXPECT_EQ(picker.Names(), QStringList{"Den"});
  EXPECT_EQ(Active().Connection(), "Den");
  EXPECT_TRUE(Main().Menus().mnuXboxShortcuts->menuAction()->isEnabled());
  // Deleting the last profile empties the list, disables Delete and Edit, and clears the active
  // address.
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_TRUE(picker.Names().isEmpty());
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_FALSE(Child<QToolButton>(picker, "cmdEdit")->isEnabled());
  EXPECT_TRUE(Active().IPAddress().isEmpty());
  EXPECT_FALSE(Main().Menus().mnuXboxShortcuts->menuAction()->isEnabled())
      << "no address: the Xbox menus are disabled";
}

TEST_F(ConnectionWindowTest, TheMainWindowOpensThePicker) {
  Start({}, {Named("Den", "10.0.0.7")});
  QStringList opened;
  // Every dialog is recorded by object name and rejected; the Tools entry and the Xbox entry must
  // both open the same picker window.
  f->ui.onDialog = [&](QDialog& dialog) {
    opened << dialog.objectName();
    return int(QDialog::Rejected);
  };
  Main().Menus().mnuToolsConnections->trigger();
  Main().Menus().mnuXboxConnections->trigger();
  EXPECT_EQ(opened, (QStringList{"frmConnectionSelect", "frmConnectionSelect"}));
}

}  // namespace
}  // namespace tolvar
