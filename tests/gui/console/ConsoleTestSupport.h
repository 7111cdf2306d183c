// SPDX-License-Identifier: MIT
#pragma once
// The program started on a configuration whose active profile "Emu" points
// at an emulated console, and whose discovery goes to that console.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/gui/remote/ConsoleEmulator.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/support/TempDir.h"

namespace tolvar {

class ConnectionProfile;
struct ConsoleServices;

namespace testing {

// Processes events until `done` holds; false if it never did (a guard
// against a hang, not a measure of speed).
bool WaitUntil(const std::function<bool()>& done);

// The window as drawn; kept when TOLVAR_SCREENSHOT_DIR names a folder.
void Shoot(QWidget& window, const QString& name);

template <class Widget = QWidget>
Widget* Child(QWidget& window, const char* name) {
  auto* child = window.findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

struct ProfileXml {
  QString name = QStringLiteral("Emu");
  QString address = QStringLiteral("127.0.0.1");
  int port = 21;
  QString user = QStringLiteral("xbox");
  QString password = QStringLiteral("xbox");
  QString nickname;
  bool autoDetect = false;
  QStringList shortcuts;  // "name=path"
  QString gameFolder = QStringLiteral("F:\\Games");
};
std::string ToXml(const ProfileXml& profile);

class ConsoleFixture : public ::testing::Test {
 protected:
  // The console with `args` (none: no console at all), then the program with
  // `profiles` stored and the first one active.
  void Start(const QStringList& args, std::vector<ProfileXml> profiles = {ProfileXml{}});
  // A profile that reaches the running console.
  ProfileXml Reaching() const;

  ConsoleServices& Services();
  ConnectionProfile& Active();
  MainWindow& Main() { return f->Main(); }
  // The text the configuration file gets when the program ends.
  std::string SavedConfiguration() { return f->CloseAndReadConfiguration(); }

  TempDir dir;
  std::unique_ptr<ConsoleEmulator> console;
  std::unique_ptr<ProgramFixture> f;
};

}  // namespace testing
}  // namespace tolvar
