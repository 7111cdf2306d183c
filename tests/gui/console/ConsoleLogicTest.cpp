// SPDX-License-Identifier: MIT
// The console windows' logic without windows: safe names, the profile
// form's saving rule and default folder, and the shortcut lists.
#include <gtest/gtest.h>

#include "gui/console/ConnectionForm.h"
#include "gui/console/SafeName.h"
#include "gui/console/ShortcutRows.h"
#include "gui/remote/ConnectionProfile.h"

namespace tolvar {
namespace {

// Each case pairs typed text with what SafeNameForm keeps: ampersands, double quotes, tabs and
// non-ASCII letters such as é drop out, while spaces and other printable punctuation like ~ and !
// stay. A name made only of dropped characters comes back empty.
TEST(SafeNameTest, KeepsPrintableAsciiWithoutQuoteOrAmpersand) {
  struct Case {
    QString typed;
    QString kept;
  } cases[] = {
      {QStringLiteral("Den Xbox"), QStringLiteral("Den Xbox")},
      {QStringLiteral("A&B"), QStringLiteral("AB")},
      {QStringLiteral("say \"hi\""), QStringLiteral("say hi")},
      {QStringLiteral("tab\there"), QStringLiteral("tabhere")},
      {QStringLiteral("Caf\u00e9 ~!"), QStringLiteral("Caf ~!")},
      {QStringLiteral("&\""), QString()},
  };
  // Streaming the typed text names the failing case in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(SafeNameForm(c.typed), c.kept) << c.typed.toStdString();
}

// The cases probe the port's bounds: 1 and 65535 can be saved, but 0, 65536 and an empty port
// cannot. An empty name or an empty address also blocks saving.
TEST(ConnectionFormTest, SavingNeedsNameAddressAndAPortInRange) {
  struct Case {
    const char* name;
    const char* address;
    const char* port;
    bool canSave;
  } cases[] = {
      {"Den", "10.0.0.7", "21", true},     {"Den", "10.0.0.7", "65535", true},
      {"Den", "10.0.0.7", "1", true},      {"Den", "10.0.0.7", "0", false},
      {"Den", "10.0.0.7", "65536", false}, {"Den", "10.0.0.7", "", false},
      {"", "10.0.0.7", "21", false},       {"Den", "", "21", false},
  };
  for (const Case& c : cases) {
    // A fresh form is made for each case, so no field carries over from the case before.
    ConnectionForm form;
    form.name = QString::fromLatin1(c.name);
    form.ipAddress = QString::fromLatin1(c.address);
    form.portText = QString::fromLatin1(c.port);
    EXPECT_EQ(form.CanSave(), c.canSave) << c.name << " " << c.address << " " << c.port;
  }
  ConnectionForm form;
  form.name = QStringLiteral("den");
  // NameTaken compares names without regard to letter case, so "den" matches the listed "Den".
  EXPECT_TRUE(form.NameTaken({QStringLiteral("Hall"), QStringLiteral("Den")}));
  EXPECT_FALSE(form.NameTaken({QStringLiteral("Hall")}));
}

TEST(ConnectionFormTest, TheDefaultFolderGoesFirstAndIsNotMovedOnRemove) {
  ConnectionForm form;
  EXPECT_TRUE(form.AddGameFolder(QStringLiteral("F:\\Games")));
  EXPECT_TRUE(form.AddGameFolder(QStringLiteral("E:\\Apps")));
  EXPECT_TRUE(form.AddGameFolder(QStringLiteral("G:\\More")));
  // Adding a path that is already listed returns false and leaves the form with its three folders.
  EXPECT_FALSE(form.AddGameFolder(QStringLiteral("E:\\Apps"))) << "listed already";
  // Index 2 is G:\More, the third folder added. ApplyTo writes the default folder first and the
  // rest in the order they were added, so the profile's positions, counted from 1, read G:, F:,
  // E:.
  form.SetDefaultFolder(2);
  ConnectionProfile profile(nullptr);
  form.ApplyTo(profile);
  ASSERT_EQ(profile.GameFolderCount(), 3);
  EXPECT_EQ(profile.GameFolder(1), "G:\\More");
  EXPECT_EQ(profile.GameFolder(2), "F:\\Games");
  EXPECT_EQ(profile.GameFolder(3), "E:\\Apps");

  // Removing the default entry leaves defaultFolder at -1 instead of shifting it to a neighbour.
  form.RemoveGameFolder(2);
  EXPECT_EQ(form.defaultFolder, -1) << "no other entry becomes the default";
  // Removing index 0 takes F:\Games, which leaves E:\Apps alone at index 0. Once it is the
  // default, ApplyTo replaces the profile's three folders with that single one.
  form.RemoveGameFolder(0);
  form.SetDefaultFolder(0);
  EXPECT_TRUE(form.IsDefault(0));
  form.ApplyTo(profile);
  EXPECT_EQ(profile.GameFolderCount(), 1);
  EXPECT_EQ(profile.GameFolder(1), "E:\\Apps");
}

TEST(ShortcutRowsTest, EmptiedNamesAreDroppedAndEmptyNamesNotCreated) {
  ConnectionProfile profile(nullptr);
  // A name whose safe form is empty is refused, and so is any path on D:.
  EXPECT_FALSE(CreateShortcut(profile, QStringLiteral("&\""), QStringLiteral("F:\\A\\a.xbe")));
  EXPECT_FALSE(CreateShortcut(profile, QStringLiteral("Dash"), QStringLiteral("D:\\a.xbe")))
      << "the DVD drive cannot hold a shortcut";
  EXPECT_TRUE(CreateShortcut(profile, QStringLiteral("A&B"), QStringLiteral("F:\\A\\a.xbe")));
  EXPECT_EQ(profile.ShortcutName(1), "AB");

  // An empty-named row is dropped and the quote is stripped. ApplyTo then replaces the "AB"
  // shortcut made above, leaving two shortcuts numbered from 1.
  ShortcutRows rows;
  rows.Add(QStringLiteral("One"), QStringLiteral("F:\\1.xbe"));
  rows.Add(QString(), QStringLiteral("F:\\2.xbe"));
  rows.Add(QStringLiteral("Th\"ree"), QStringLiteral("F:\\3.xbe"));
  rows.ApplyTo(profile);
  ASSERT_EQ(profile.ShortcutCount(), 2);
  EXPECT_EQ(profile.ShortcutName(1), "One");
  EXPECT_EQ(profile.ShortcutName(2), "Three");
  EXPECT_EQ(profile.ShortcutXBE(2), "F:\\3.xbe");
}

}  // namespace
}  // namespace tolvar
